"""The demo section of the chart: built in a form, its buttons change the charts."""
from __future__ import annotations

import helpers
from nicegui.testing import User


async def test_demo_chart_section(user: User, page) -> None:
    section = helpers.load_section('chart')
    form, parts = await page(lambda form: (form, section.build(form)))
    sales, share = parts['sales'], parts['share']
    assert form.children == [sales, share]
    figure = sales.ui.figure
    assert [t['type'] for t in figure['data']] == ['bar', 'bar', 'bar', 'scatter']
    assert figure['layout']['images'][0]['source'].startswith('data:image/svg+xml;base64,')
    assert share.ui.figure['data'][0]['type'] == 'pie'

    user.find('Add a month').click()
    assert [len(t['x']) for t in sales.ui.figure['data']] == [7, 7, 7, 7]
    assert len(share.ui.figure['data'][0]['values']) == 4
    user.find('Picture on/off').click()
    assert sales.ui.figure['layout']['images'] == []
    user.find('Clear').click()
    assert all(t['x'] == [] for t in sales.ui.figure['data'])
