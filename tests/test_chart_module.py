"""Start-up of the chart module: its namespace, enumerations, classes and import failures."""
from __future__ import annotations

import enum
import inspect
import os
import shutil
import subprocess

import pytest

from helpers.interpreter import run_python
import lumvane.Lumvanemirk as core
import lumvane.Lumvaneplot as plot

ENUMS = ['TChartLineStyle', 'TChartSeriesType', 'TBarFillStyle', 'TBarShapeStyle']


def test_namespace_holds_the_core_names_and_its_own() -> None:
    names = [name for name in vars(plot) if not name.startswith('__')]
    core_public = [name for name in vars(core) if not name.startswith('_')]
    own = ['base64', 'os', 'Enum', 'ui'] + ENUMS + ['TChartSeries', 'TChart']
    assert sorted(names) == sorted(own + [n for n in core_public if n not in ('Enum', 'ui')])
    for name in core_public:
        assert getattr(plot, name) is getattr(core, name)
    assert plot.Enum is enum.Enum and plot.os is os and plot.ui is core.ui


def test_classes() -> None:
    assert plot.TChart.__bases__ == (core.TComponent,) and type(plot.TChart) is type
    assert plot.TChartSeries.__bases__ == (object,)
    for cls in (plot.TChart, plot.TChartSeries):
        assert cls.__module__ == 'lumvane.Lumvaneplot'
    signatures = {
        plot.TChartSeries: '(name=\'Series\', series_type=<TChartSeriesType.Line: \'line\'>, owner=None)',
        plot.TChart.__init__: "(self, parent=None, title='Chart')",
        plot.TChart.AddLineSeries: "(self, name='Series')",
        plot.TChart.AddStackedBarSeries: "(self, name='Series')",
        plot.TChart.Series: '(self, index)',
        plot.TChart.AddXY: '(self, series, x, y)',
        plot.TChart.Clear: '(self, index=None)',
        plot.TChart.LoadPicture: '(self, Pms_FileName)',
        plot.TChart.ClearPicture: '(self)',
    }
    for function, text in signatures.items():
        assert str(inspect.signature(function)) == text
    assert inspect.signature(plot.TChartSeries.__init__).parameters['series_type'].default is \
        plot.TChartSeriesType.Line


def test_series_init_is_the_class_own() -> None:
    init = plot.TChartSeries.__init__
    assert '__init__' in vars(plot.TChartSeries)
    assert (init.__name__, init.__qualname__, init.__module__) == \
        ('__init__', 'TChartSeries.__init__', 'lumvane.Lumvaneplot')
    series = plot.TChartSeries('s', plot.TChartSeriesType.Pie)
    assert str(inspect.signature(series.__init__)) == str(inspect.signature(plot.TChartSeries))
    assert (series.Name, series.SeriesType, series._owner) == ('s', plot.TChartSeriesType.Pie, None)
    keyword = plot.TChartSeries(owner=None, name='k')
    assert (keyword.Name, keyword.SeriesType) == ('k', plot.TChartSeriesType.Line)

    class Own(plot.TChartSeries):
        def __init__(self, name):
            super().__init__(name, plot.TChartSeriesType.Bar)
    assert (Own('o').Name, Own('o').SeriesType) == ('o', plot.TChartSeriesType.Bar)


@pytest.mark.parametrize('name, members', [
    ('TChartLineStyle', [('Solid', 'solid'), ('Dash', 'dash'), ('Dot', 'dot'), ('DashDot', 'dashdot'),
                         ('DashDotDot', 'longdashdot')]),
    ('TChartSeriesType', [('Line', 'line'), ('Bar', 'bar'), ('Pie', 'pie'), ('StackedBar', 'stackedbar')]),
    ('TBarFillStyle', [('Solid', 'solid'), ('Hollow', 'none'), ('Slash', '/'), ('BackSlash', '\\'), ('Cross', '+'),
                       ('XCross', 'x'), ('Horizontal', '-'), ('Vertical', '|'), ('Dot', '.')]),
    ('TBarShapeStyle', [('Rectangle', 'rectangle'), ('Ellipse', 'ellipse'), ('Triangle', 'triangle')]),
])
def test_enumerations(name, members) -> None:
    cls = getattr(plot, name)
    assert cls.__bases__ == (enum.Enum,) and cls.__module__ == 'lumvane.Lumvaneplot'
    assert [(m.name, m.value) for m in cls] == members
    for member_name, value in members:
        assert cls(value) is getattr(cls, member_name) and getattr(cls, member_name) != value


def test_import_outside_the_package_fails_as_a_relative_import() -> None:
    package_dir = os.path.dirname(plot.__file__)
    output = run_python(f'''
        import sys
        sys.path.insert(0, {package_dir!r})
        try:
            import Lumvaneplot
        except ImportError as e:
            print(type(e).__name__, e, 'Lumvaneplot' in sys.modules)
    ''')
    assert output.strip() == 'ImportError attempted relative import with no known parent package False'


def test_core_is_imported_from_the_module_own_package(tmp_path) -> None:
    # a package holding the chart module but no core module beside it
    package = tmp_path / 'otherpkg'
    package.mkdir()
    (package / '__init__.py').write_text('')
    shutil.copy(plot.__file__, package / os.path.basename(plot.__file__))
    output = run_python('''
        import sys
        try:
            import otherpkg.Lumvaneplot
        except ImportError as e:
            print(type(e).__name__, e.name, 'otherpkg.Lumvaneplot' in sys.modules)
    ''', env={'PYTHONPATH': f'{tmp_path}{os.pathsep}{os.environ.get("PYTHONPATH", "")}'})
    assert output.strip() == 'ModuleNotFoundError otherpkg.Lumvanemirk False'


def test_missing_framework_reaches_the_importer_unchanged() -> None:
    output = run_python('''
        import sys
        class NoFramework:
            def find_spec(self, name, path=None, target=None):
                if name == 'nicegui' or name.startswith('nicegui.'):
                    raise ModuleNotFoundError(f"No module named {name!r}", name=name)
        sys.meta_path.insert(0, NoFramework())
        try:
            import lumvane.Lumvaneplot
        except Exception as e:
            print(type(e).__name__, e.name, e.__cause__, 'lumvane.Lumvaneplot' in sys.modules)
    ''')
    assert output.strip() == 'ModuleNotFoundError nicegui None False'


def test_links_against_no_other_module_of_the_package() -> None:
    readelf = shutil.which('readelf')
    if readelf is None:
        pytest.skip('readelf missing')
    dynamic = subprocess.run([readelf, '-d', plot.__file__], capture_output=True, text=True, check=True).stdout
    needed = [line for line in dynamic.splitlines() if '(NEEDED)' in line]
    assert not [line for line in needed if 'Lumvane' in line]
    symbols = subprocess.run([readelf, '--dyn-syms', '-W', plot.__file__], capture_output=True, text=True).stdout
    assert 'PyInit_Lumvaneplot' in symbols and 'PyInit_Lumvanemirk' not in symbols


def test_import_starts_nothing() -> None:
    output = run_python('''
        from nicegui import Client
        import lumvane.Lumvaneplot as plot
        print(len(Client.instances), plot.TChartSeries().X)
    ''')
    assert output.strip() == '0 []'
