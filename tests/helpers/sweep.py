"""What every page of the demo and of the reference's examples must look like in Chromium: no
script error, every banner, picture and chart drawn with a size, every control visible whole
(scrolling the page allowed), on every page of its page controls."""
from __future__ import annotations

# Waits until the page has drawn what it will draw: every picture loaded (or failed), every chart
# on screen drawn by Plotly, and no animation or transition that ends under way (an entry
# animation may draw a picture larger for a moment).
SETTLED = """() => [...document.images].every(image => image.complete)
    && [...document.querySelectorAll('.js-plotly-plot')]
        .every(chart => !chart.getClientRects().length || chart.querySelector('.main-svg'))
    && document.getAnimations().every(animation => animation.playState !== 'running'
        || !isFinite(animation.effect?.getComputedTiming().endTime))"""

# What is wrong on the page, as texts. Only what is on screen counts: an element that is not
# displayed (a hidden tab, a component with Visible False) has no boxes at all. Every control must
# be visible whole, scrolling allowed: inside the page, no larger than the window, and not cut off
# by a box around it, unless that box is the page's own scrolling (a form that scrolls).
PROBLEMS = """() => {
    const problems = [];
    // the page as it opens: scrolled to its start (a click on a tab may have scrolled it)
    window.scrollTo(0, 0);
    for (const form of document.querySelectorAll('.mirk-form')) form.scrollTo(0, 0);
    const shown = el => el.getClientRects().length > 0 && getComputedStyle(el).visibility !== 'hidden';
    const name = el => {
        const field = el.closest('.q-field');  // a field: its label, or its value
        const text = (el.textContent || el.getAttribute('src') || el.getAttribute('aria-label')
                      || (field && (field.textContent || field.querySelector('input, textarea')?.value)) || '').trim();
        return `${el.tagName.toLowerCase()}${el.id ? '#' + el.id : ''} "${text.slice(0, 40)}"`;
    };
    const size = el => { const r = el.getBoundingClientRect(); return `${Math.round(r.width)}x${Math.round(r.height)}`; };
    const kinds = [['banner', '.q-carousel'], ['picture', 'img'], ['chart', '.js-plotly-plot'],
                   ['chart drawing', '.js-plotly-plot .main-svg']];
    for (const [kind, selector] of kinds) {
        for (const el of document.querySelectorAll(selector)) {
            if (!shown(el)) continue;
            const r = el.getBoundingClientRect();
            if (!(r.width >= 1 && r.height >= 1)) problems.push(`${kind} ${name(el)} drawn ${size(el)}`);
        }
    }
    // The controls: what a visitor uses or reads, each as a whole (the rows of a list or a grid,
    // the lines of a text area, the text of a button are part of it).
    const CONTROLS = 'button, .q-btn, [role=button], a, .q-field, .q-field__control, .q-checkbox, .q-radio, '
        + '.q-toggle, .q-slider, .q-linear-progress, .q-tab, .q-scrollarea, .q-table__container, .q-carousel, '
        + 'img, video, audio, iframe, .js-plotly-plot';
    // each with the box it is drawn in
    const controls = new Map([...document.querySelectorAll(CONTROLS)].map(el => [el, el.getBoundingClientRect()]));
    // texts (labels): elements with text of their own outside those controls, drawn where their
    // text is (their line boxes may overlap what is around them)
    const range = document.createRange();
    for (const el of document.body.querySelectorAll('*')) {
        if (controls.has(el) || el.closest(CONTROLS) || ['SCRIPT', 'STYLE'].includes(el.tagName)) continue;
        let box = null;
        for (const node of el.childNodes) {
            if (node.nodeType !== Node.TEXT_NODE || !node.textContent.trim()) continue;
            range.selectNodeContents(node);
            const t = range.getBoundingClientRect();
            box = box ? new DOMRect(Math.min(box.left, t.left), Math.min(box.top, t.top),
                                    Math.max(box.right, t.right) - Math.min(box.left, t.left),
                                    Math.max(box.bottom, t.bottom) - Math.min(box.top, t.top)) : t;
        }
        if (box) controls.set(el, box);
    }
    const width = document.documentElement.clientWidth, height = document.documentElement.clientHeight;
    const px = v => Math.round(v);
    for (const [control, r] of controls) {
        if (!shown(control)) continue;
        if (r.width < 1 || r.height < 1) continue;  // nothing of it is drawn
        const x = r.left + window.scrollX, y = r.top + window.scrollY;
        const where = `at ${px(x)}..${px(x + r.width)} x ${px(y)}..${px(y + r.height)}`;
        if (x < -0.5 || y < -0.5) {
            problems.push(`${name(control)} ${where}: out of the page`);
            continue;
        }
        if (r.width > width + 0.5 || r.height > height + 0.5) {
            problems.push(`${name(control)} ${where}: larger than the window ${width}x${height}`);
            continue;
        }
        // cut off by a box around it that does not show all of it: one that hides what overflows,
        // or scrolls it (a visitor does not look for scroll bars inside a page), but for the page's
        // own scrolling: the document's and that of a form that scrolls
        for (let box = control.parentElement; box && box !== document.body; box = box.parentElement) {
            const style = getComputedStyle(box);
            const form = box.classList.contains('mirk-form');
            const cuts = overflow => overflow !== 'visible' && !(form && ['auto', 'scroll'].includes(overflow));
            const cutsX = cuts(style.overflowX), cutsY = cuts(style.overflowY);
            if (!cutsX && !cutsY) continue;
            const b = box.getBoundingClientRect();
            if ((cutsX && (r.left < b.left - 0.5 || r.right > b.right + 0.5))
                || (cutsY && (r.top < b.top - 0.5 || r.bottom > b.bottom + 0.5))) {
                const boxName = `${box.tagName.toLowerCase()}.${[...box.classList].join('.')}`;
                problems.push(`${name(control)} ${where}: cut off by ${boxName}`);
                break;
            }
        }
    }
    return problems;
}"""

# A tab of a page control that a visitor can choose, other than the one shown.
CHOOSABLE = """tab => tab.getClientRects().length > 0 && !tab.classList.contains('q-tab--active')
    && !tab.closest('[inert]') && getComputedStyle(tab).pointerEvents !== 'none'"""

# The tab (its index among the page's tabs) is the shown one and the pages have stopped moving.
TAB_SHOWN = """index => document.querySelectorAll('.q-tab')[index].classList.contains('q-tab--active')
    && !document.querySelector('[class*="q-transition--"]')"""


def watch_errors(page) -> list[str]:
    """Collects, from now on, every error the page's scripts raise or log to its console."""
    errors: list[str] = []
    page.on('pageerror', lambda error: errors.append(f'page error: {error}'))
    page.on('console', lambda message: message.type == 'error' and errors.append(
        f'console error: {message.text} ({message.location.get("url", "")})'))
    return errors


def shown_problems(page) -> list[str]:
    """Waits until the page has drawn its pictures and charts, then returns what is wrong on it."""
    page.wait_for_function(SETTLED)
    # two frames: what the last loads changed is laid out
    page.evaluate('() => new Promise(done => requestAnimationFrame(() => requestAnimationFrame(done)))')
    return page.evaluate(PROBLEMS)


def page_problems(page) -> list[str]:
    """What is wrong on the page as it opens, and on every other page of its page controls, each
    chosen in turn as a visitor does."""
    problems = shown_problems(page)
    tabs = page.locator('.q-tab')
    for index in range(tabs.count()):
        tab = tabs.nth(index)
        if not tab.evaluate(CHOOSABLE):
            continue
        caption = tab.inner_text().strip()
        tab.click()
        page.wait_for_function(TAB_SHOWN, arg=index)
        problems += [f'on the tab {caption}: {problem}' for problem in shown_problems(page)]
    return problems
