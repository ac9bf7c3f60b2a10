"""Demo section: a chart with line, bar, stacked bar and pie series over a background picture."""
from pathlib import Path

from nicegui import ui

from lumvane.Lumvaneplot import TBarFillStyle, TChart, TChartLineStyle

MEDIA = Path(__file__).resolve().parent.parent / 'media'
MONTHS = 6


def build(form) -> dict:
    form.ui.style('overflow-y: auto')  # the two charts are taller than a small window
    with form.ui:
        ui.label('Chart').classes('text-h6')
        buttons = ui.row()  # above the charts: the page fits a 1280x800 window

    sales = TChart(form, 'Monthly figures')
    sales.Width, sales.Height = 'min(720px, 100%)', 340  # narrower in a narrow window
    sales.AxisX_Title, sales.AxisY_Title = 'month', 'units'
    sales.LoadPicture(str(MEDIA / 'chart-background.svg'))
    sales.BackgroundOpacity = 0.5

    def add_month_points(month: int) -> None:
        sales.AddXY(shop, month, 20 + 3 * month)
        sales.AddXY(online, month, 10 + 4 * month)
        sales.AddXY(returns, month, 2 + month % 3)
        sales.AddXY(target, month, 36 + 8 * month)

    shop = sales.AddStackedBarSeries('shop')
    shop.BarColor = '#4e79a7'
    online = sales.AddStackedBarSeries('online')
    online.BarColor, online.BarFillStyle = '#f28e2b', TBarFillStyle.Slash
    returns = sales.AddBarSeries('returns')
    returns.BarColor = '#e15759'
    target = sales.AddLineSeries('target')
    target.LineColor, target.LineWidth, target.LineStyle = '#222222', 3, TChartLineStyle.Dash
    for month in range(1, MONTHS + 1):
        add_month_points(month)

    share = TChart(form, 'Share by channel')
    share.Width, share.Height = 'min(420px, 100%)', 260
    pie = share.AddPieSeries('channels')
    for label, value in (('shop', 135), ('online', 120), ('phone', 30)):
        share.AddXY(pie, label, value)
    pie.PieHole = 0.35
    pie.ExplodeBiggest = True

    def add_month() -> None:
        month = len(shop.X) + 1
        add_month_points(month)
        share.AddXY(pie, f'month {month}', 10 + month)

    def toggle_picture() -> None:
        if sales._background_image:
            sales.ClearPicture()
        else:
            sales.LoadPicture(str(MEDIA / 'chart-background.svg'))

    with buttons:
        ui.button('Add a month', on_click=add_month)
        ui.button('Picture on/off', on_click=toggle_picture)
        ui.button('Clear', on_click=lambda: (sales.Clear(), share.Clear()))
    return {'sales': sales, 'share': share}
