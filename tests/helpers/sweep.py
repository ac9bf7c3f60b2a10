"""What every page of the demo and of the reference's examples must look like in Chromium: no
script error, every banner, picture and chart drawn with a size, every button inside the window."""
from __future__ import annotations

# Waits until the page has drawn what it will draw: every picture loaded (or failed) and every chart
# on screen drawn by Plotly.
SETTLED = """() => [...document.images].every(image => image.complete)
    && [...document.querySelectorAll('.js-plotly-plot')]
        .every(chart => !chart.getClientRects().length || chart.querySelector('.main-svg'))"""

# What is wrong on the page, as texts. Only what is on screen counts: an element that is not
# displayed (a hidden tab, a component with Visible False) has no boxes at all.
PROBLEMS = """() => {
    const problems = [];
    const shown = el => el.getClientRects().length > 0 && getComputedStyle(el).visibility !== 'hidden';
    const name = el => {
        const text = (el.textContent || el.getAttribute('src') || el.getAttribute('aria-label') || '').trim();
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
    // the window as the page opens (a form is window-sized and does not scroll)
    const width = document.documentElement.clientWidth, height = document.documentElement.clientHeight;
    for (const button of document.querySelectorAll('button, .q-btn, [role=button]')) {
        if (!shown(button)) continue;
        const r = button.getBoundingClientRect();
        if (r.width < 1 || r.height < 1) continue;  // nothing of it is drawn
        const x = r.left + window.scrollX, y = r.top + window.scrollY;
        if (x < -0.5 || x + r.width > width + 0.5 || y < -0.5 || y + r.height > height + 0.5) {
            problems.push(`button ${name(button)} at ${Math.round(x)}..${Math.round(x + r.width)} x `
                          + `${Math.round(y)}..${Math.round(y + r.height)}, window ${width}x${height}`);
            continue;
        }
        // cut off by a box around it that hides what overflows it
        for (let box = button.parentElement; box && box !== document.body; box = box.parentElement) {
            const style = getComputedStyle(box);
            const clipsX = ['hidden', 'clip'].includes(style.overflowX);
            const clipsY = ['hidden', 'clip'].includes(style.overflowY);
            if (!clipsX && !clipsY) continue;
            const b = box.getBoundingClientRect();
            if ((clipsX && (r.left < b.left - 0.5 || r.right > b.right + 0.5))
                || (clipsY && (r.top < b.top - 0.5 || r.bottom > b.bottom + 0.5))) {
                problems.push(`button ${name(button)} cut off by ${box.tagName.toLowerCase()}.${[...box.classList].join('.')}`);
                break;
            }
        }
    }
    return problems;
}"""


def watch_errors(page) -> list[str]:
    """Collects, from now on, every error the page's scripts raise or log to its console."""
    errors: list[str] = []
    page.on('pageerror', lambda error: errors.append(f'page error: {error}'))
    page.on('console', lambda message: message.type == 'error' and errors.append(
        f'console error: {message.text} ({message.location.get("url", "")})'))
    return errors


def page_problems(page) -> list[str]:
    """Waits until the page has drawn its pictures and charts, then returns what is wrong on it."""
    page.wait_for_function(SETTLED)
    # two frames: what the last loads changed is laid out
    page.evaluate('() => new Promise(done => requestAnimationFrame(() => requestAnimationFrame(done)))')
    return page.evaluate(PROBLEMS)
