"""The framework's plotly element really draws the chart's figure in Chromium."""
from pathlib import Path

import pytest

from helpers import server_state
from helpers.sweep import watch_errors

APPS = Path(__file__).parent / 'apps'

DRAWN = '''() => {
    const plot = document.querySelector('#chart .js-plotly-plot') || document.querySelector('.js-plotly-plot');
    if (!plot || !plot._fullData) return null;
    return {
        types: plot._fullData.map(t => t.type),
        names: plot._fullData.map(t => t.name),
        barmode: plot._fullLayout.barmode,
        images: plot._fullLayout.images.length,
        source: plot._fullLayout.images.length ? plot._fullLayout.images[0].source.slice(0, 22) : '',
        pattern: plot._fullData[1].marker.pattern.shape,
        lineX: Array.from(plot._fullData[0].x),
        bars: document.querySelectorAll('#chart .barlayer .point').length,
        slices: document.querySelectorAll('#chart .pielayer .slice').length,
    };
}'''


def test_chart_is_drawn_and_follows_changes(app_page) -> None:
    page = app_page(APPS / 'chart_app.py')
    page.wait_for_function(f'({DRAWN})() !== null')
    drawn = page.evaluate(DRAWN)
    assert drawn['types'] == ['scatter', 'bar', 'bar', 'pie']
    assert drawn['names'] == ['line', 'bar', 'stacked', 'pie']
    assert drawn['barmode'] == 'stack'
    assert (drawn['images'], drawn['source']) == (1, 'data:image/png;base64,')
    assert drawn['pattern'] == '/' and drawn['lineX'] == [1, 2, 3]
    assert drawn['bars'] == 6 and drawn['slices'] == 2

    page.click('#add')
    page.wait_for_function(f'({DRAWN})().types.length === 5')
    drawn = page.evaluate(DRAWN)
    assert drawn['types'] == ['scatter', 'bar', 'bar', 'pie', 'scatter'] and drawn['lineX'] == [1, 2, 3, 4]


LABELS = '''() => {
    const plot = document.getElementById('labels');
    if (!plot || !plot._fullLayout || !plot._fullLayout.xaxis) return null;
    return {
        type: plot._fullLayout.xaxis.type,
        categories: Array.from(plot._fullLayout.xaxis._categories || []),
        // a value the axis cannot place leaves an empty path ("M0,0Z")
        drawn: Array.from(document.querySelectorAll('#labels .barlayer .point path'))
            .filter(path => path.getBBox().width > 0).length,
    };
}'''


def test_text_labels_are_drawn(app_page) -> None:
    page = app_page(APPS / 'chart_app.py')
    page.wait_for_function(f'({LABELS})() !== null')
    assert page.evaluate(LABELS) == {'type': 'category', 'categories': ['Jan', 'Feb', 'Mar'], 'drawn': 3}


DATED = '''(id) => {
    const plot = document.getElementById(id);
    if (!plot || !plot._fullLayout || !plot._fullLayout.xaxis) return null;
    const paths = Array.from(document.querySelectorAll('#' + id + ' .barlayer .point path'));
    return {
        type: plot._fullLayout.xaxis.type,
        // on-screen widths of the bars, series by series, and the distance between two neighbours
        widths: paths.map(path => path.getBBox().width),
        step: paths.length > 1 ? paths[1].getBBox().x - paths[0].getBBox().x : null,
    };
}'''


def test_bars_over_dates_are_visible(app_page) -> None:
    page = app_page(APPS / 'chart_app.py')
    for chart_id in ('days', 'day-texts', 'hours'):
        page.wait_for_function(f'(({DATED})("{chart_id}") || {{widths: []}}).widths.length === 8')
        drawn = page.evaluate(DATED, chart_id)
        assert drawn['type'] == 'date'
        # BarWidth is a share of the points' spacing: 0.8 for the bars, 0.4 for the stacked series
        step = drawn['step']
        assert step > 20
        assert drawn['widths'] == [pytest.approx(0.8 * step, abs=1)] * 4 + [pytest.approx(0.4 * step, abs=1)] * 4
    page.wait_for_function(f'(({DATED})("one-day") || {{widths: []}}).widths.length === 2')
    drawn = page.evaluate(DATED, 'one-day')
    assert drawn['type'] == 'date' and min(drawn['widths']) > 50  # one point in time: the library's width


MARKUP = '<b>bold</b> <a href="https://example.com/">link</a> &amp; <i>x</i>'  # as in the app

TEXTS = '''(id) => {
    const plot = document.getElementById(id);
    if (!plot || !plot._fullLayout || !plot.querySelector('.gtitle')) return null;
    return {
        texts: Array.from(plot.querySelectorAll('svg text')).map(text => text.textContent),
        links: plot.querySelectorAll('svg a').length,
        styled: plot.querySelectorAll('svg tspan[style*="bold"], svg tspan[style*="italic"]').length,
    };
}'''


def test_texts_are_drawn_as_the_characters_they_hold(app_page) -> None:
    """Titles, axis titles, legend entries, category and slice labels and the hover label show
    the application's text, markup characters included: nothing bold, italic or linked."""
    page = app_page(APPS / 'chart_app.py')
    for chart_id, expected in (('markup', ['title', 'category', 'x title', 'y title', 'legend']),
                               ('markup-pie', ['slice text', 'legend'])):
        page.wait_for_function(f'({TEXTS})("{chart_id}") !== null')
        drawn = page.evaluate(TEXTS, chart_id)
        assert (drawn['links'], drawn['styled']) == (0, 0)
        assert sum(MARKUP in text for text in drawn['texts']) == len(expected)
    page.locator('#markup').scroll_into_view_if_needed()
    box = page.locator('#markup .barlayer .point path').first.bounding_box()
    page.mouse.move(box['x'] + box['width'] / 2, box['y'] + box['height'] / 2)
    page.wait_for_function("document.querySelector('#markup .hoverlayer text') !== null")
    hover = page.evaluate("Array.from(document.querySelectorAll('#markup .hoverlayer text')).map(t => t.textContent)")
    assert any(f'({MARKUP}, ' in text for text in hover)  # the point: category and value
    assert page.locator('#markup .hoverlayer a').count() == 0


LIVE = '''(id) => {
    const gd = document.getElementById('live');
    if (!gd || !Array.isArray(gd.data) || !gd.calcdata) return null;
    const kept = mounted_app.elements[id].props.options;
    return {
        title: gd.layout.title.text,
        data: JSON.parse(JSON.stringify(gd.data)),
        // points drawn, trace by trace, and the point lists the element keeps to draw again
        drawn: gd._fullData.map(t => t._length),
        kept: kept.data.map(t => [t.x.length, t.y.length]),
        calls: window.liveCalls || 0,
    };
}'''

# counts the chart's point calls once the page function has come (with the first of them)
COUNT_CALLS = '''() => {
    const extend = window.lumvaneChartExtend;
    if (typeof extend !== 'function' || extend.counted) return;
    window.lumvaneChartExtend = Object.assign(
        (...args) => { window.liveCalls = (window.liveCalls || 0) + 1; return extend(...args); }, {counted: true});
}'''

# (step, whether it goes to the browser as a point call)
LIVE_STEPS = [
    ('one', True), ('several', True), ('direct', True), ('title', False), ('one', True),
    ('waiting', False), ('one', True),  # points the whole figure brought are not added twice
    ('turn', False), ('modify', False), ('series', False), ('several', True), ('color', False),
    ('one', True), ('refill', False), ('several', True),
]


def test_a_live_chart_draws_what_a_whole_redraw_draws(app_page) -> None:
    page = app_page(APPS / 'chart_live_app.py')
    state = server_state(page)
    page.wait_for_function(f'({LIVE})({state["id"]}) !== null')

    def matches_server(state) -> dict:
        figure = state['figure']
        page.wait_for_function(
            f'(expected) => JSON.stringify((({LIVE})({state["id"]}) || {{}}).data) === JSON.stringify(expected)',
            arg=figure['data'])
        drawn = page.evaluate(LIVE, state['id'])
        assert drawn['data'] == figure['data'] and drawn['title'] == figure['layout']['title']['text']
        lengths = [[len(t['x']), len(t['y'])] for t in figure['data']]
        assert drawn['kept'] == lengths
        assert drawn['drawn'] == [min(n) for n in lengths]
        return drawn

    calls = None  # counted from the page function's arrival on (with the first point call)
    for step, as_points in LIVE_STEPS:
        page.click(f'#step-{step}')
        drawn = matches_server(server_state(page))
        if calls is not None:
            assert drawn['calls'] == calls + as_points, step
        page.evaluate(COUNT_CALLS)
        calls = drawn['calls'] if calls is not None else 0
        assert page.evaluate('typeof window.lumvaneChartExtend') == 'function'
    assert calls == sum(as_points for _, as_points in LIVE_STEPS) - 1

    # a reload draws the server's figure: the same chart
    before = drawn
    page.reload()
    page.wait_for_function('window.did_handshake === true')
    state = server_state(page)
    page.wait_for_function(f'({LIVE})({state["id"]}) !== null')
    after = matches_server(state)
    assert (after['data'], after['title'], after['drawn']) == (before['data'], before['title'], before['drawn'])


HIDDEN = '''(id) => {
    const kept = mounted_app.elements[id].props.options.data[0];
    const gd = document.getElementById('hidden');
    return {kept: [kept.x, kept.y], drawn: gd && Array.isArray(gd.data) ? [gd.data[0].x, gd.data[0].y] : null};
}'''


def test_a_chart_not_shown_yet_draws_its_new_points_when_shown(app_page) -> None:
    page = app_page(APPS / 'chart_live_app.py')
    for _ in range(3):
        page.click('#step-hidden')
        state = server_state(page)['hidden']
        expected = [state['figure']['data'][0]['x'], state['figure']['data'][0]['y']]
        # not mounted: the figure the element keeps gets the points
        page.wait_for_function(f'(expected) => JSON.stringify(({HIDDEN})({state["id"]}).kept) === JSON.stringify(expected)',
                               arg=expected)
        assert page.evaluate(HIDDEN, state['id'])['drawn'] is None
    assert page.evaluate('typeof window.lumvaneChartExtend') == 'function'  # the points went alone
    page.get_by_text('Hidden chart', exact=True).click()
    page.wait_for_function(f'(expected) => JSON.stringify(({HIDDEN})({state["id"]}).drawn) === JSON.stringify(expected)',
                           arg=expected)


SHEET = '''(id) => {
    const gd = document.getElementById('hidden');
    const shown = !!gd && gd.isConnected && getComputedStyle(gd).display !== 'none';
    return {shown, drawn: shown && Array.isArray(gd.data) ? [gd.data[0].x, gd.data[0].y] : null,
            title: shown && gd.layout ? gd.layout.title.text : null};
}'''
# what a frame of the page does after a change of its layout (resizes included) has been done
TWO_FRAMES = '() => new Promise(done => requestAnimationFrame(() => requestAnimationFrame(done)))'


def test_a_chart_on_a_sheet_shown_and_left_logs_no_error_and_draws_every_point(app_page) -> None:
    """Leaving and showing the sheet that holds a chart, and changing the chart while its sheet is
    not shown (points, a whole figure), logs no error; shown again, it draws what the server holds."""
    page = app_page(APPS / 'chart_live_app.py')
    errors = watch_errors(page)
    tabs = {name: page.get_by_text(name, exact=True) for name in ('Shown first', 'Hidden chart', 'Third')}
    pings = 0

    def settle() -> None:
        """Two frames of the page, then an event's answer: what they would have set off has happened."""
        nonlocal pings
        page.evaluate(TWO_FRAMES)
        pings += 1
        page.click('#ping')
        page.wait_for_function(f"document.getElementById('pinged').textContent === '{pings}'")
        page.evaluate(TWO_FRAMES)

    before = len(server_state(page)['hidden']['figure']['data'][0]['x'])  # the app's lists outlive a visit
    for step in ('hidden', 'hidden', 'hidden-title', 'hidden'):
        tabs['Hidden chart'].click()
        page.wait_for_function(f'({SHEET})().drawn !== null')
        settle()
        tabs['Shown first' if step != 'hidden-title' else 'Third'].click()
        page.wait_for_function(f'!({SHEET})().shown')
        settle()
        page.click(f'#step-{step}')  # while the sheet is not shown
        settle()
    tabs['Hidden chart'].click()
    state = server_state(page)['hidden']
    expected = [state['figure']['data'][0]['x'], state['figure']['data'][0]['y']]
    assert len(expected[0]) == before + 3
    page.wait_for_function(f'(expected) => JSON.stringify(({SHEET})().drawn) === JSON.stringify(expected)',
                           arg=expected)
    assert page.evaluate(SHEET)['title'] == state['figure']['layout']['title']['text']
    settle()
    assert errors == []


# each chart's width, and the width of its parent's content (inside its padding)
WIDTHS = '''() => Array.from(document.querySelectorAll('[id^="w-"]')).map(el => {
    const box = el.getBoundingClientRect(), outer = el.parentElement, style = getComputedStyle(outer);
    const inner = outer.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
    const right = outer.getBoundingClientRect().left + outer.clientLeft + outer.clientWidth - parseFloat(style.paddingRight);
    const plot = el.querySelector('.main-svg');
    return {place: el.id.slice(2), width: box.width, right: box.right, parent: inner, parentRight: right,
            plot: plot ? plot.getBoundingClientRect().width : null};
})'''


@pytest.mark.parametrize('size', [(390, 844), (1280, 800)], ids=['390x844', '1280x800'])
def test_a_chart_is_never_wider_than_its_parent(browser_page, module_serve_app, size) -> None:
    """Without a Width a chart in the form, a layout or a sheet is drawn as wide as the plotting
    library draws a plot (700 px) or as its parent, whichever is less (in a panel it fills the
    panel); a Width wider than its parent gives way to it. The plot fills the chart, and nothing of
    it lies beyond the window."""
    from helpers import open_page  # pylint: disable=import-outside-toplevel
    browser_page.set_viewport_size({'width': size[0], 'height': size[1]})
    page = open_page(browser_page, module_serve_app(APPS / 'chart_app.py').url + '/widths')
    page.get_by_text('Sheet', exact=True).click()
    page.wait_for_function(f'({WIDTHS})().every(chart => chart.plot !== null)')
    page.evaluate(TWO_FRAMES)
    page.wait_for_function(f'({WIDTHS})().every(chart => Math.abs(chart.plot - chart.width) < 1)')
    window = page.evaluate('() => document.documentElement.clientWidth')
    charts = {chart.pop('place'): chart for chart in page.evaluate(WIDTHS)}
    assert sorted(charts) == ['form', 'panel', 'row', 'sheet', 'wide']
    for place, chart in charts.items():
        assert chart['width'] <= chart['parent'] + 0.5, place
        assert chart['right'] <= min(chart['parentRight'], window) + 0.5, place
        if place != 'panel':
            assert chart['width'] == pytest.approx(min(700, chart['parent']), abs=1), place
