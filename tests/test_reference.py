"""docs/reference.md: every public class, property, method, attribute and event of the three
modules is documented in its class's section, in the modules' own order, and the examples run."""
from __future__ import annotations

import ast
import enum
import inspect
import re
from pathlib import Path

import pytest
from nicegui import ui
from nicegui.testing import User

import lumvane.Lumvanemirk as core
import lumvane.Lumvaneplot as plot
import lumvane.Lumvaneslide as slide

REPO = Path(__file__).resolve().parents[1]
REFERENCE = (REPO / 'docs' / 'reference.md').read_text()
MODULES = [core, plot, slide]
PACKAGE_DIR = Path(core.__file__).parent

# How a special method shows in the text.
SPECIAL = {'__enter__': '`__enter__', '__exit__': '`__exit__', '__getitem__': '[index]`',
           '__len__': '`len(', '__iter__': '`for '}


def classes_in_order() -> list[tuple[str, type]]:
    """(qualname, class) of every class the three modules define, nested ones after their owner."""
    found = []

    def add(qualname: str, cls: type) -> None:
        found.append((qualname, cls))
        for name, value in vars(cls).items():
            if isinstance(value, type) and not name.startswith('_'):
                add(f'{qualname}.{name}', value)
    for module in MODULES:
        for name, value in vars(module).items():
            if isinstance(value, type) and value.__module__ == module.__name__:
                add(name, value)
    return found


def sections() -> dict[str, str]:
    """Text of each '### Name' section (up to the next '##' or '###' heading)."""
    parts = re.split(r'^(#{2,3}) (.+)$', REFERENCE, flags=re.MULTILINE)
    result = {}
    for level, title, body in zip(parts[1::3], parts[2::3], parts[3::3]):
        if level == '###':
            result[title.strip()] = body
    return result


def stub_attributes() -> dict[str, list[str]]:
    """Class qualname -> instance attributes its own body declares in the stubs."""
    own: dict[str, list[str]] = {}

    def visit(body, prefix: str) -> None:
        for node in body:
            if isinstance(node, ast.ClassDef):
                own[prefix + node.name] = [item.target.id for item in node.body if isinstance(item, ast.AnnAssign)]
                visit(node.body, prefix + node.name + '.')
    for module in MODULES:
        short = module.__name__.rsplit('.', 1)[1]
        visit(ast.parse((PACKAGE_DIR / f'{short}.pyi').read_text()).body, '')
    return own


def test_module_sections_in_order():
    headings = re.findall(r'^## Module (\S+)$', REFERENCE, flags=re.MULTILINE)
    assert headings == [module.__name__ for module in MODULES]


def test_every_class_has_a_section_in_module_order():
    documented = list(sections())
    expected = [qualname for qualname, _ in classes_in_order()]
    assert [name for name in documented if name in expected] == expected
    # the section of each class lies in its own module's part of the text
    for module in MODULES:
        start = REFERENCE.index(f'## Module {module.__name__}')
        for qualname, cls in classes_in_order():
            if cls.__module__ == module.__name__:
                assert REFERENCE.index(f'### {qualname}\n', start) > start


@pytest.mark.parametrize(('qualname', 'cls'), classes_in_order(), ids=[q for q, _ in classes_in_order()])
def test_section_documents_every_member(qualname, cls):
    text = sections()[qualname]
    if issubclass(cls, enum.Enum):
        names = [member.name for member in cls]
    else:
        names = [name for name, value in vars(cls).items()
                 if (not name.startswith('_') or name in SPECIAL) and not isinstance(value, type)]
        names += stub_attributes().get(qualname, [])
        # the constructor with its parameters and defaults, as inspect.signature shows it
        signature = str(inspect.signature(cls)).replace("<TChartSeriesType.Line: 'line'>", 'TChartSeriesType.Line')
        assert f'`{cls.__name__}{signature}`' in text, f'{qualname}: constructor signature'
    missing = [name for name in names
               if (SPECIAL[name] not in text if name in SPECIAL
                   else not re.search(rf'`[^`\n]*(?<![\w.]){re.escape(name)}(?!\w)[^`\n]*`', text))]
    assert not missing, f'{qualname}: not documented: {missing}'


def examples() -> list[str]:
    return re.findall(r'^```python\n(.*?)^```$', REFERENCE, flags=re.MULTILINE | re.DOTALL)


def test_readme_links_the_reference():
    assert '(docs/reference.md)' in (REPO / 'README.md').read_text()


@pytest.mark.parametrize('code', examples(), ids=[f'example{i}' for i in range(len(examples()))])
async def test_example_runs(user: User, code: str) -> None:
    namespace = {'__name__': 'reference_example'}
    exec(compile(code, 'docs/reference.md', 'exec'), namespace)  # pylint: disable=exec-used
    if 'index' not in namespace:
        return  # an import line
    await user.open('/')
    if "TButton(self, 'Click me')" in code:
        user.find('Click me').click()
        await user.should_see('Clicked!')


def test_examples_cover_every_component_family():
    code = '\n'.join(examples())
    used = {name for name in re.findall(r'\bT[A-Z]\w+', code)}
    components = {qualname for qualname, cls in classes_in_order()
                  if isinstance(cls, type) and issubclass(cls, core.TComponent)
                  and qualname not in ('TComponent', 'TMIRKLayoutBase', 'TTabSheet')}
    assert not components - used - {'TMIRKLayoutBase'}, sorted(components - used)
    assert {'TForm', 'TTimer'} <= used
    assert ui  # pages are registered by the examples themselves
