"""Start-up of the carousel module, each case in a fresh interpreter."""
from __future__ import annotations

import shutil
import subprocess
from pathlib import Path

import pytest

from helpers.interpreter import run_python_json
import lumvane.Lumvaneslide as slide_module


def test_namespace_holds_exactly_the_five_names() -> None:
    out = run_python_json('''
        import json, sys
        import lumvane.Lumvaneslide as m
        import lumvane.Lumvanemirk as core
        import asyncio
        from nicegui import ui
        star = {}
        exec('from lumvane.Lumvaneslide import *', star)
        print(json.dumps({
            'names': sorted(k for k in vars(m) if not (k.startswith('__') and k.endswith('__'))),
            'doc': m.__doc__,
            'same': [m.ui is ui, m.asyncio is asyncio, m.TComponent is core.TComponent,
                     m.TMouseEventArgs is core.TMouseEventArgs],
            'star': sorted(k for k in star if k != '__builtins__'),
        }))
    ''')
    assert out['names'] == ['TBanner', 'TComponent', 'TMouseEventArgs', 'asyncio', 'ui']
    assert out['star'] == out['names']
    assert out['doc'] is None
    assert out['same'] == [True, True, True, True]


def test_outside_its_package_the_relative_import_fails(tmp_path: Path) -> None:
    shutil.copy(slide_module.__file__, tmp_path)
    out = run_python_json('''
        import json, sys
        sys.path.insert(0, '.')
        try:
            import Lumvaneslide
        except BaseException as e:
            print(json.dumps({'type': type(e).__name__, 'msg': str(e), 'left': 'Lumvaneslide' in sys.modules}))
    ''', cwd=tmp_path)
    assert out == {'type': 'ImportError', 'msg': 'attempted relative import with no known parent package',
                   'left': False}


@pytest.mark.parametrize('blocked, error', [
    ('nicegui', 'ModuleNotFoundError'),
    ('lumvane.Lumvanemirk', 'ModuleNotFoundError'),
])
def test_a_failing_import_reaches_the_importer_unchanged(blocked: str, error: str) -> None:
    out = run_python_json(f'''
        import json, sys
        sys.modules[{blocked!r}] = None
        try:
            import lumvane.Lumvaneslide
        except BaseException as e:
            failure = {{'type': type(e).__name__, 'cause': repr(e.__cause__), 'msg': str(e),
                        'left': 'lumvane.Lumvaneslide' in sys.modules}}
        del sys.modules[{blocked!r}]
        import lumvane.Lumvaneslide as m  # a later import succeeds
        failure['later'] = m.TBanner.__name__
        print(json.dumps(failure))
    ''')
    assert out['type'] == error and blocked in out['msg']
    assert out['cause'] == 'None' and out['left'] is False and out['later'] == 'TBanner'


def test_a_missing_core_class_is_an_import_error() -> None:
    out = run_python_json('''
        import json, sys
        import lumvane.Lumvanemirk as core
        del core.TMouseEventArgs
        try:
            import lumvane.Lumvaneslide
        except BaseException as e:
            print(json.dumps({'type': type(e).__name__, 'msg': str(e),
                              'left': 'lumvane.Lumvaneslide' in sys.modules}))
    ''')
    assert out == {'type': 'ImportError', 'msg': "cannot import name 'TMouseEventArgs' from 'lumvane.Lumvanemirk'",
                   'left': False}


def test_links_against_no_other_module() -> None:
    readelf = shutil.which('readelf')
    if readelf is None:
        pytest.skip('readelf not available')
    dynamic = subprocess.run([readelf, '-d', slide_module.__file__], capture_output=True, text=True, check=True).stdout
    assert 'Lumvane' not in dynamic.replace(Path(slide_module.__file__).name, '')
