"""Type stubs of the three modules: shipped with the package, what scripts/gen-stubs.py writes,
true to the modules (mypy's stubtest), and declaring every public attribute an instance has."""
from __future__ import annotations

import ast
import importlib.util
import re
import textwrap
from pathlib import Path

import pytest
from helpers.typecheck import run_mypy

import lumvane.Lumvanemirk as core
import lumvane.Lumvaneplot as plot
import lumvane.Lumvaneslide as slide

REPO = Path(__file__).resolve().parents[1]
MODULES = {'Lumvanemirk': core, 'Lumvaneplot': plot, 'Lumvaneslide': slide}
PACKAGE_DIR = Path(core.__file__).parent


def load_generator():
    spec = importlib.util.spec_from_file_location('gen_stubs', REPO / 'scripts' / 'gen-stubs.py')
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


@pytest.mark.parametrize('short', MODULES)
def test_stub_is_shipped_and_up_to_date(short):
    generated = load_generator().stub_text(MODULES[short])
    assert (PACKAGE_DIR / 'py.typed').is_file()
    assert (PACKAGE_DIR / f'{short}.pyi').read_text() == generated, 'installed stub is stale'
    assert (REPO / 'lumvane' / f'{short}.pyi').read_text() == generated, \
        'run: PYTHONPATH=build/pkg python3 scripts/gen-stubs.py'


@pytest.mark.typecheck
def test_stubtest_finds_the_stubs_true_to_the_modules(tmp_path):
    result = run_mypy('mypy.stubtest', '--allowlist', str(REPO / 'tests' / 'stubtest-allowlist.txt'),
                      *[f'lumvane.{short}' for short in MODULES], cwd=tmp_path)
    assert result.returncode == 0, result.stdout + result.stderr


@pytest.mark.typecheck
def test_type_checker_accepts_the_reference_examples_and_flags_misuse(tmp_path):
    reference = (REPO / 'docs' / 'reference.md').read_text()
    blocks = re.findall(r'^```python\n(.*?)^```$', reference, flags=re.MULTILINE | re.DOTALL)
    for i, code in enumerate(blocks):
        (tmp_path / f'example{i}.py').write_text(code)
    result = run_mypy('mypy', *[f'example{i}.py' for i in range(len(blocks))], cwd=tmp_path)
    assert result.returncode == 0, result.stdout + result.stderr
    (tmp_path / 'misuse.py').write_text(textwrap.dedent("""\
        from lumvane.Lumvanemirk import TForm, TButton, TLabel
        from lumvane.Lumvaneplot import TChart


        class Form(TForm):
            def onCreate(self) -> None:
                button = TButton(self, captoin='x')
                button.Enabled = 'yes'
                size: int = TLabel(self).Caption
                TChart(self).AddXY(0, 1, 2)
        """))
    result = run_mypy('mypy', 'misuse.py', cwd=tmp_path)
    errors = [line.split(': error: ')[1] for line in result.stdout.splitlines() if ': error: ' in line]
    assert errors == [
        'Unexpected keyword argument "captoin" for "TButton"; did you mean "caption"?  [call-arg]',
        'Incompatible types in assignment (expression has type "str", variable has type "bool")  [assignment]',
        'Incompatible types in assignment (expression has type "str", variable has type "int")  [assignment]',
        'Argument 1 to "AddXY" of "TChart" has incompatible type "int"; expected "TChartSeries | None"  [arg-type]',
    ], result.stdout


def declared_attributes() -> dict[str, set[str]]:
    """Class qualname -> names declared in its class body in the stubs (inherited ones included)."""
    own: dict[str, set[str]] = {}
    bases: dict[str, list[str]] = {}

    def visit(body, prefix: str) -> None:
        for node in body:
            if isinstance(node, ast.ClassDef):
                name = prefix + node.name
                bases[name] = [ast.unparse(b) for b in node.bases]
                own[name] = set()
                for item in node.body:
                    if isinstance(item, ast.AnnAssign):
                        own[name].add(item.target.id)
                    elif isinstance(item, (ast.FunctionDef, ast.ClassDef)):
                        own[name].add(item.name)
                visit(node.body, name + '.')

    for short in MODULES:
        visit(ast.parse((PACKAGE_DIR / f'{short}.pyi').read_text()).body, '')

    def all_of(name: str) -> set[str]:
        names = set(own.get(name, ()))
        for base in bases.get(name, ()):
            names |= all_of(base)
        return names
    return {name: all_of(name) for name in own}


def build_everything(form) -> dict:
    c, p, s = core, plot, slide
    parent = c.TPanel(form)
    made = dict(
        mouse=c.TMouseEventArgs(object()), key=c.TKeyEventArgs(object()), component=c.TComponent(form),
        form=form, label=c.TLabel(form), edit=c.TEdit(form), memo=c.TMemo(form), button=c.TButton(form),
        radio=c.TRadioButton(form), combo=c.TComboBox(form), grid_=c.TStringGrid(form, ['A']),
        panel=parent, image=c.TImage(form), timer=c.TTimer(), base=c.TMIRKLayoutBase(form),
        hlayout=c.THLayout(form), vlayout=c.TVLayout(form), grid=c.TGridLayout(form), frame=c.TFrame(form),
        strings=c.TStrings(None, None), listbox=c.TListBox(form), check=c.TCheckBox(form),
        media=c.TMediaPlayer(form), slider=c.TSlideBar(form), progress=c.TProgressBar(form),
        date=c.TDateComboBox(form), time=c.TTimeComboBox(form), pages=c.TPageControl(form),
        chart=p.TChart(form), banner=s.TBanner(form))
    made['sheet'] = made['pages'].NewTabSheet()
    made['proxy'] = made['pages'].Tabs
    made['series'] = made['chart'].AddLineSeries()
    made['medias'] = made['banner'].Medias
    return made


async def test_stubs_declare_every_public_instance_attribute(page) -> None:
    made = await page(build_everything)
    declared = declared_attributes()
    checked = set()
    for obj in made.values():
        qualname = type(obj).__qualname__
        public = {name for name in vars(obj) if not name.startswith('_')}
        missing = public - declared[qualname]
        assert not missing, f'{qualname}: {sorted(missing)} not in the stubs'
        checked.add(qualname)
    classes = {name for name, value in vars(core).items()
               if isinstance(value, type) and value.__module__ == core.__name__ and not hasattr(value, '__members__')}
    assert classes <= checked
