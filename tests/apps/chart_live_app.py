"""A live chart for the browser tests: buttons append points and change it in other ways.

The chart's data lives at module level (every visit draws the same series lists and title), so a
reload draws what the server holds. "Report" writes the server's figure into the state label.
"""
import os

from nicegui import ui

from lumvane.Lumvaneplot import TChart, TForm, TPageControl
from state_report import report_button

# (kind, name, X, Y) of each series, shared by every visit, and the title
SERIES = [('line', 'line', [0, 1, 2, 3], [3, 1, 4, 1]), ('bar', 'bar', [0, 1, 2], [2, 7, 1])]
SETTINGS = {'title': 'Live', 'color': 'blue'}
HIDDEN = ([0, 1], [1, 2])  # the points of the chart on the page that is not shown first


class LiveForm(TForm):
    def onCreate(self) -> None:
        chart = TChart(self, SETTINGS['title'])
        chart.ui.props('id=live')
        chart.Width, chart.Height = 700, 400
        series = {}
        for kind, name, xs, ys in SERIES:
            s = chart.AddLineSeries(name) if kind == 'line' else chart.AddBarSeries(name)
            s.X, s.Y = xs, ys
            series[name] = s
        line, bar = series['line'], series['bar']
        line.LineColor = SETTINGS['color']
        chart._refresh()

        def point(s, y) -> None:
            chart.AddXY(s, len(s.X), y)

        def title() -> None:
            SETTINGS['title'] = chart.Title = chart.Title + '!'

        def refill() -> None:
            chart.Clear()
            for i in range(5):
                chart.AddXY(line, i, 5 - i)
                chart.AddXY(bar, i, i)

        def new_series() -> None:
            more = chart.AddLineSeries('more')
            SERIES.append(('line', 'more', more.X, more.Y))
            chart.AddXY(more, 0, 1)
            chart.AddXY(more, 1, 2)

        def waiting() -> None:
            # the whole figure waits in the outbox; a point appended without a redraw goes with it
            title()
            line.X.append(len(line.X))
            line.Y.append(9)

        def turn() -> None:
            # a point, then the whole figure in the same turn: the point's call is taken back
            point(line, 6)
            chart.Clear(0)
            for i in range(len(line.X), len(line.X) + 4):
                chart.AddXY(line, i, i)

        steps = {
            'one': lambda: point(line, 5),
            'several': lambda: [point(s, i) for i in range(3) for s in (line, bar)],
            'direct': lambda: (line.X.extend([len(line.X), len(line.X) + 1]), line.Y.extend([2, 3]),
                               chart._refresh()),
            'title': title,
            'refill': refill,
            'modify': lambda: (line.Y.__setitem__(0, -3), point(line, 4)),
            'series': new_series,
            'color': lambda: (SETTINGS.update(color='red'), setattr(line, 'LineColor', 'red'), point(line, 1)),
            'waiting': waiting,
            'turn': turn,
        }
        # a chart on a page of a page control that is not shown yet: the page draws it when shown
        pages = TPageControl(self)
        pages.Height = 350
        pages.NewTabSheet('Shown first')
        hidden = TChart(pages.NewTabSheet('Hidden chart'), 'Hidden')
        hidden.ui.props('id=hidden')
        hidden.Width, hidden.Height = 500, 250
        hidden_line = hidden.AddLineSeries('hidden')
        hidden_line.X, hidden_line.Y = HIDDEN
        hidden._refresh()
        steps['hidden'] = lambda: hidden.AddXY(hidden_line, len(hidden_line.X), len(hidden_line.X) % 3)
        steps['hidden-title'] = lambda: setattr(hidden, 'Title', hidden.Title + '!')  # the whole figure
        pages.NewTabSheet('Third')

        for name, step in steps.items():
            ui.button(name, on_click=step).props(f'id=step-{name}')

        report_button(lambda: {'id': chart.ui.id, 'figure': chart.ui.figure,
                               'hidden': {'id': hidden.ui.id, 'figure': hidden.ui.figure}})
        # to wait for: the answer of an event that goes after those before it
        ui.button('Ping', on_click=lambda: pinged.set_text(str(int(pinged.text or 0) + 1))).props('id=ping')
        pinged = ui.label('').props('id=pinged')


@ui.page('/')
def index() -> None:
    LiveForm()


ui.run(host='127.0.0.1', port=int(os.environ['LUMVANE_TEST_PORT']), show=False, reload=False)
