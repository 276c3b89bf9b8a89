"""The type stubs against what the module really returns: every function,
method and attribute of the stubs is called with valid arguments and its value
checked against its stubbed annotation, a script that uses every return value
as its stubbed type passes mypy --strict, the classes the module alone makes
cannot be called, neither at run time nor past mypy, and every docstring of
the stubs is the module's own, which editors show in place of help()."""

import functools
import inspect
import pathlib
import re
import shutil
import subprocess
import sys
import types
import typing

import pytest

import _tesk

HERE = pathlib.Path(__file__).resolve().parent
STUB = HERE.parent / "_tesk-stubs" / "__init__.pyi"


def load_stub():
    """The stub file as a module whose annotations typing can evaluate."""
    module = types.ModuleType("_tesk_stub")
    source = "from __future__ import annotations\n" + STUB.read_text(encoding="utf-8")
    exec(compile(source, str(STUB), "exec"), module.__dict__)
    return module


def stub_annotations(stub):
    """{"Class.member" or "function": annotation} for everything the stubs type."""
    ours = stub.__name__
    hints = dict(typing.get_type_hints(stub))
    for name, value in vars(stub).items():
        if inspect.isfunction(value) and value.__module__ == ours:
            hints[name] = typing.get_type_hints(value)["return"]
        elif inspect.isclass(value) and value.__module__ == ours:
            for attribute, annotation in typing.get_type_hints(value, vars(stub)).items():
                hints[f"{name}.{attribute}"] = annotation
            for member, raw in vars(value).items():
                function = raw.fget if isinstance(raw, property) else getattr(raw, "__func__", raw)
                if inspect.isfunction(function):
                    hints[f"{name}.{member}"] = typing.get_type_hints(function)["return"]
    return hints


def stub_docstrings(stub):
    """{"Class.member", "Class" or "function": docstring} for what the stubs document."""
    ours = stub.__name__
    docs = {}
    for name, value in vars(stub).items():
        if (inspect.isfunction(value) or inspect.isclass(value)) and value.__module__ == ours:
            docs[name] = value.__doc__
        if inspect.isclass(value) and value.__module__ == ours:
            for member, raw in vars(value).items():
                function = raw.fget if isinstance(raw, property) else getattr(raw, "__func__", raw)
                if inspect.isfunction(function):
                    docs[f"{name}.{member}"] = function.__doc__
    return {name: inspect.cleandoc(doc) for name, doc in docs.items() if doc is not None}


STUB_MODULE = load_stub()
HINTS = stub_annotations(STUB_MODULE)
DOCS = stub_docstrings(STUB_MODULE)


def conforms(value, hint):
    """Whether `value` is of the stubbed type `hint`, element by element."""
    origin, args = typing.get_origin(hint), typing.get_args(hint)
    if hint is None or hint is type(None):
        return value is None
    if origin is list:
        return type(value) is list and all(conforms(item, args[0]) for item in value)
    if origin is dict:
        return type(value) is dict and all(
            conforms(k, args[0]) and conforms(v, args[1]) for k, v in value.items()
        )
    if origin is tuple:
        return (type(value) is tuple and len(value) == len(args)
                and all(conforms(item, arg) for item, arg in zip(value, args)))
    if origin is None and isinstance(hint, type):
        if getattr(hint, "__module__", None) == STUB_MODULE.__name__:
            hint = getattr(_tesk, hint.__name__)  # a stub class stands for the real one
        # Exact types: a bool where the stub says int, or an int where it says
        # float, is a stub that does not say what the module returns.
        return type(value) is hint
    raise AssertionError(f"this test cannot check the annotation {hint!r}; teach conforms()")


class Sample:
    """One of everything, made with valid arguments."""

    def __init__(self):
        self.builder = _tesk.IndexBuilder("en", ref_field="id", k1=1.2, b=0.75)
        self.builder.field("title", 10.0)
        self.builder.field("body")
        self.builder.add({"id": "d1", "title": "Moby Dick", "body": "the white whale"})
        self.index = self.builder.build()
        self.data = self.index.to_bytes()
        self.result = self.index.search("whale")[0]
        with pytest.raises(_tesk.QueryError) as info:
            self.index.search("nope:whale")
        self.query_error = info.value

    def restored(self):
        return _tesk.IndexBuilder.from_index(self.index)


# Each entry makes the value the stubs annotate; every name of the stubs needs one.
CALLS = {
    "__version__": lambda s: _tesk.__version__,
    "IndexBuilder.__new__": lambda s: _tesk.IndexBuilder("en"),
    "IndexBuilder.from_index": lambda s: _tesk.IndexBuilder.from_index(s.index, ref_field="id"),
    "IndexBuilder.field": lambda s: s.builder.field("extra", 2.0),
    "IndexBuilder.add": lambda s: s.builder.add({"id": "d2", "body": "woods"}, 1.5),
    "IndexBuilder.add_many": lambda s: s.builder.add_many([{"id": "d3", "body": "sea"}]),
    "IndexBuilder.remove": lambda s: s.restored().remove("d1"),
    "IndexBuilder.build": lambda s: s.builder.build(),
    "IndexBuilder.clear": lambda s: s.builder.clear(),
    "IndexBuilder.staged": lambda s: s.builder.staged,
    "IndexBuilder.fields": lambda s: s.builder.fields,
    "IndexBuilder.ref_field": lambda s: s.builder.ref_field,
    "IndexBuilder.language": lambda s: s.builder.language,
    "Index.search": lambda s: s.index.search("white title:moby"),
    "Index.to_bytes": lambda s: s.index.to_bytes(positions=False),
    "Index.from_bytes": lambda s: _tesk.Index.from_bytes(s.data, "en"),
    "Index.fields": lambda s: s.index.fields,
    "Index.document_count": lambda s: s.index.document_count,
    "Index.term_count": lambda s: s.index.term_count,
    "Index.language": lambda s: s.index.language,
    "Index.__len__": lambda s: s.index.__len__(),
    "Result.ref": lambda s: s.result.ref,
    "Result.score": lambda s: s.result.score,
    "Result.matches": lambda s: s.result.matches,
    "Result.terms": lambda s: s.result.terms,
    "QueryError.query": lambda s: s.query_error.query,
    "QueryError.start": lambda s: s.query_error.start,
    "QueryError.end": lambda s: s.query_error.end,
    "languages": lambda s: _tesk.languages(),
    "tokenize": lambda s: _tesk.tokenize("Moby Dick", "en"),
    "normalize": lambda s: _tesk.normalize("ＭＯＢＹ", "en"),
    "index_language": lambda s: _tesk.index_language(s.data),
}

# Index and Result are made by build(), from_bytes() and search() only; their
# stubs' __new__ takes a parameter no value fits, so that a type checker
# refuses the call the module refuses.
MADE_BY_THE_MODULE = {
    "Index.__new__": lambda: _tesk.Index(),
    "Result.__new__": lambda: _tesk.Result(),
}


@pytest.mark.parametrize("name", sorted((set(HINTS) | set(CALLS)) - set(MADE_BY_THE_MODULE)))
def test_returned_values_match_the_stubs(name):
    assert name in HINTS, f"{name} is in the table but not in the stubs"
    assert name in CALLS, f"{name} is in the stubs but not in this table: add a call for it"
    value = CALLS[name](Sample())
    assert conforms(value, HINTS[name]), f"{name} returned {value!r}, stubbed as {HINTS[name]}"


# A stub without a docstring leaves the editor to show none; one with a
# docstring must show what help() shows.
@pytest.mark.parametrize("name", sorted(DOCS))
def test_stub_docstrings_are_the_module_docstrings(name):
    runtime = functools.reduce(getattr, name.split("."), _tesk).__doc__
    assert runtime is not None, f"the stubs document {name}, the module does not"
    assert DOCS[name] == inspect.cleandoc(runtime)


@pytest.mark.parametrize("name", sorted(MADE_BY_THE_MODULE))
def test_classes_the_module_makes_cannot_be_called(name):
    assert name in HINTS, f"the stubs let a type checker call {name.split('.')[0]}()"
    with pytest.raises(TypeError, match="cannot create"):
        MADE_BY_THE_MODULE[name]()


def mypy_strict(script, tmp_path):
    # Checked away from the source tree, so mypy reads the installed package
    # and its stubs, as a user's code would.
    return subprocess.run(
        [sys.executable, "-m", "mypy", "--strict", "--no-incremental",
         "--cache-dir", str(tmp_path / "cache"), str(script)],
        cwd=tmp_path, capture_output=True, text=True,
    )


def test_a_script_typed_by_the_stubs_passes_mypy_strict(tmp_path):
    pytest.importorskip("mypy")
    script = shutil.copy(HERE / "stub_usage.py", tmp_path / "stub_usage.py")
    checked = mypy_strict(script, tmp_path)
    assert checked.returncode == 0, checked.stdout + checked.stderr
    ran = subprocess.run([sys.executable, script], cwd=tmp_path, capture_output=True, text=True)
    assert ran.returncode == 0, ran.stderr


def test_mypy_strict_refuses_to_call_index_or_result(tmp_path):
    pytest.importorskip("mypy")
    script = tmp_path / "calls.py"
    script.write_text("import tesk\n\nindex = tesk.Index()\nresult = tesk.Result()\n")
    checked = mypy_strict(script, tmp_path)
    refused = re.findall(r"^calls\.py:(\d+): error: Missing positional argument \"(\w+)\"",
                         checked.stdout, re.M)
    expected = [("3", "made_by_build_or_from_bytes"), ("4", "made_by_search")]
    assert refused == expected, checked.stdout
