"""docs/reference.md: every public class, property, method, attribute and event of the three
modules is documented in its class's section, in the modules' own order, and the examples run."""
from __future__ import annotations

import ast
import enum
import inspect
import re
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

import pytest
from nicegui.testing import User

from helpers import AppServer
from helpers.sweep import page_problems, watch_errors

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


def test_every_class_has_a_section_in_its_module_part():
    documented = list(sections())
    expected = [qualname for qualname, _ in classes_in_order()]
    assert sorted(name for name in documented if name in expected) == sorted(expected)
    # the section of each class lies in its own module's part of the text
    starts = [REFERENCE.index(f'## Module {module.__name__}') for module in MODULES] + [len(REFERENCE)]
    for module, start, end in zip(MODULES, starts, starts[1:]):
        for qualname, cls in classes_in_order():
            if cls.__module__ == module.__name__:
                assert start < REFERENCE.index(f'### {qualname}\n', start) < end, qualname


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
async def test_example_runs(user: User, code: str, tmp_path: Path) -> None:
    # as a module imported from a file of its own (ui.run() is left to the `__main__` run below)
    namespace = {'__name__': 'reference_example', '__file__': str(tmp_path / 'example.py')}
    exec(compile(code, 'docs/reference.md', 'exec'), namespace)  # pylint: disable=exec-used
    if 'index' not in namespace:
        return  # an import line
    await user.open('/')
    if "TButton(self, 'Click me')" in code:
        user.find('Click me').click()
        await user.should_see('Clicked!')


PAGE_EXAMPLES = {f'example{i}': code for i, code in enumerate(examples()) if '@ui.page(' in code}
EXAMPLE_RUNNER = Path(__file__).parent / 'apps' / 'reference_example.py'


@pytest.fixture(scope='module')
def example_servers(tmp_path_factory: pytest.TempPathFactory):
    """Every example that defines a page, pasted into a file of its own and run as `python
    example.py` (on a free port of 127.0.0.1, no browser window opened): name -> the AppServer,
    or the exception that its start raised. The servers start all at once."""
    servers = {}
    for name, code in PAGE_EXAMPLES.items():
        workdir = tmp_path_factory.mktemp(name)
        (workdir / 'example.py').write_text(code)
        servers[name] = AppServer(EXAMPLE_RUNNER, {'LUMVANE_EXAMPLE': str(workdir / 'example.py')},
                                  workdir=workdir, startup_timeout=120)

    def start(server: AppServer):
        try:
            return server.start()
        except Exception as error:  # pylint: disable=broad-exception-caught
            return error
    try:
        with ThreadPoolExecutor(len(servers)) as pool:
            yield dict(zip(servers, pool.map(start, servers.values())))
    finally:
        for server in servers.values():
            server.stop()


# One worker serves every example (the servers start once, not once per worker that runs one), and
# opens them in one Chromium.
@pytest.mark.xdist_group('example_servers')
class TestExamplePages:
    @pytest.mark.parametrize('name', list(PAGE_EXAMPLES))
    def test_example_serves_its_page(self, example_servers, class_browser_page, name: str) -> None:
        """Each page example is a complete program: run as pasted, it serves its page, which the
        browser builds from the server alone (no other address is reached), without errors in the
        browser or in the server's output, and which looks as its code says at 1280x800: every
        banner, picture and chart drawn with a size, every control visible whole, on every sheet
        of its page controls."""
        server = example_servers[name]
        if isinstance(server, Exception):
            raise server
        page = class_browser_page
        failures = watch_errors(page)
        page.on('response', lambda response: response.status >= 400 and failures.append(
            f'{response.status} {response.url}'))
        # media requests that the browser itself breaks off (it reads what it needs) are no failures
        page.on('requestfailed', lambda request: request.failure != 'net::ERR_ABORTED' and failures.append(
            f'{request.failure} {request.url}'))
        response = page.goto(server.url + '/', timeout=60_000)
        assert response is not None and response.status == 200
        page.wait_for_function('window.did_handshake === true', timeout=60_000)
        # every picture loaded and every sound or video file readable
        page.wait_for_function('() => [...document.images].every(image => image.complete)'
                               ' && [...document.querySelectorAll("audio, video")]'
                               '.every(media => media.readyState >= 1 || media.error)')
        broken = page.evaluate('() => [...document.images].filter(image => !image.naturalWidth).map(image => image.src)'
                               ' .concat([...document.querySelectorAll("audio, video")]'
                               '.filter(media => media.error).map(media => media.currentSrc))')
        assert broken == []
        problems = page_problems(page)
        if "TButton(self, 'Click me')" in PAGE_EXAMPLES[name]:
            page.get_by_role('button', name='Click me').click()
            page.get_by_text('Clicked!').wait_for()
        if 'A forest' in PAGE_EXAMPLES[name]:
            page.get_by_text('A forest').wait_for()  # the picture's load event reached the form
        assert failures + problems == []
        log = server.log_text()
        assert 'Traceback' not in log and 'Error' not in log, log


def test_examples_cover_every_component_family():
    code = '\n'.join(examples())
    used = {name for name in re.findall(r'\bT[A-Z]\w+', code)}
    components = {qualname for qualname, cls in classes_in_order()
                  if isinstance(cls, type) and issubclass(cls, core.TComponent)
                  and qualname not in ('TComponent', 'TMIRKLayoutBase', 'TTabSheet')}
    assert not components - used - {'TMIRKLayoutBase'}, sorted(components - used)
    assert {'TForm', 'TTimer'} <= used
