"""The tesk package re-exports the native module."""

import _tesk
import tesk


def test_package_reexports_module():
    assert tesk.__version__ == _tesk.__version__ == "0.3.0"
    assert tesk.__all__ == list(_tesk.__all__)
    for name in _tesk.__all__:
        assert getattr(tesk, name) is getattr(_tesk, name)


def test_installed_metadata_agrees_with_module():
    from importlib import metadata

    dist = metadata.distribution("tesk")
    assert dist.version == tesk.__version__
    files = {str(f) for f in dist.files}
    assert "tesk/py.typed" in files and "_tesk-stubs/__init__.pyi" in files
    assert any(f.endswith("licenses/LICENSE") for f in files)
