"""A chart with line, bar, stacked bar and pie series and a background picture, served for the browser tests."""
import datetime
import os
import struct
import tempfile
import zlib

from nicegui import ui

from lumvane.Lumvaneplot import TBarFillStyle, TChart, TForm, THLayout, TPageControl, TPanel



def tiny_png(width: int = 4, height: int = 4) -> bytes:
    """A small RGB PNG (a colour gradient), made here."""
    def chunk(kind: bytes, data: bytes) -> bytes:
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
    rows = b''.join(b'\0' + bytes(c for x in range(width) for c in (60 * x, 60 * y, 200)) for y in range(height))
    header = struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)
    return b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', zlib.compress(rows)) + chunk(b'IEND', b'')


# a text that reads as Plotly's markup (bold, a link, an entity): the charts show its characters
MARKUP = '<b>bold</b> <a href="https://example.com/">link</a> &amp; <i>x</i>'

PNG = tiny_png()
PICTURE = os.path.join(tempfile.mkdtemp(), 'background.png')
with open(PICTURE, 'wb') as f:
    f.write(PNG)


class ChartForm(TForm):
    def onCreate(self) -> None:
        self.ui.style('overflow-y: auto')  # the charts keep their heights: the form scrolls to the lower ones
        chart = TChart(self, 'Browser chart')
        chart.ui.props('id=chart')
        chart.Width, chart.Height = 700, 450
        line = chart.AddLineSeries('line')
        bar = chart.AddBarSeries('bar')
        bar.BarFillStyle = TBarFillStyle.Slash
        stacked = chart.AddStackedBarSeries('stacked')
        for x, y in ((1, 3), (2, 5), (3, 4)):
            chart.AddXY(line, x, y)
            chart.AddXY(bar, x, y)
            chart.AddXY(stacked, x, y + 1)
        pie = chart.AddPieSeries('pie')
        for label, value in (('a', 1), ('b', 2)):
            chart.AddXY(pie, label, value)
        chart.LoadPicture(PICTURE)

        def add_point() -> None:
            chart.AddXY(line, 4, 6)
            chart.AddLineSeries('second')
        ui.button('Add', on_click=add_point).props('id=add')

        # bars over text labels
        labels = TChart(self, 'Labels')
        labels.ui.props('id=labels')
        labels.Width, labels.Height = 500, 300
        months = labels.AddBarSeries('months')
        for month, value in (('Jan', 3), ('Feb', 5), ('Mar', 4)):
            labels.AddXY(months, month, value)

        # texts of every kind that look like markup: title, axis titles, series names, categories
        markup = TChart(self, MARKUP)
        markup.ui.props('id=markup')
        markup.Width, markup.Height = 900, 500
        markup.AxisX_Title = markup.AxisY_Title = MARKUP
        for name in (MARKUP, 'plain'):
            series = markup.AddBarSeries(name)
            for x, y in ((MARKUP, 3), ('plain', 5)):
                markup.AddXY(series, x, y)
        pie = TChart(self, 'pie')
        pie.ui.props('id=markup-pie')
        pie.Width, pie.Height = 500, 400
        slices = pie.AddPieSeries(MARKUP)
        for label, value in ((MARKUP, 1), ('plain', 2)):
            pie.AddXY(slices, label, value)

        # bars and stacked bars over dates, date texts and times; one bar alone
        for chart_id, xs in (('days', [datetime.date(2024, 1, d) for d in (1, 2, 3, 5)]),
                             ('day-texts', ['2024-01-01', '2024-01-02', '2024-01-03', '2024-01-05']),
                             ('hours', [datetime.datetime(2024, 1, 1, h) for h in (8, 9, 10, 12)]),
                             ('one-day', [datetime.date(2024, 1, 1)])):
            dated = TChart(self, chart_id)
            dated.ui.props(f'id={chart_id}')
            dated.Width, dated.Height = 500, 300
            bars = dated.AddBarSeries('bars')
            stacked = dated.AddStackedBarSeries('stacked')
            stacked.BarWidth = 0.4
            for x, y in zip(xs, (3, 5, 4, 2)):
                dated.AddXY(bars, x, y)
                dated.AddXY(stacked, x, 1)


class WidthsForm(TForm):
    """Charts without a Width: straight in the form, in a row layout, in a panel and on a sheet of a
    page control; one whose Width is wider than a phone's window. Each element has the id w-<place>."""

    def onCreate(self) -> None:
        self.ui.style('overflow-y: auto')

        def chart(parent, place: str) -> TChart:
            made = TChart(parent, place)
            made.ui.props(f'id=w-{place}')
            made.Height = 250
            series = made.AddLineSeries(place)
            for x, y in ((1, 3), (2, 5), (3, 4)):
                made.AddXY(series, x, y)
            return made
        chart(self, 'form')
        row = THLayout(self)
        row.Height = 260
        chart(row, 'row')
        panel = TPanel(self)
        panel.Width, panel.Height = '90%', 260
        chart(panel, 'panel')
        pages = TPageControl(self)
        pages.Height = 320
        chart(pages.NewTabSheet('Sheet'), 'sheet')
        chart(self, 'wide').Width = 700


@ui.page('/')
def index() -> None:
    ChartForm()


@ui.page('/widths')
def widths() -> None:
    WidthsForm()


ui.run(host='127.0.0.1', port=int(os.environ['LUMVANE_TEST_PORT']), show=False, reload=False)
