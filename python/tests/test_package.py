"""The tesk package re-exports the native module."""

import _tesk
import tesk


def test_package_reexports_module():
    assert tesk.__version__ == _tesk.__version__ == "0.3.0"
    assert tesk.__all__ == list(_tesk.__all__)
    for name in _tesk.__all__:
        assert getattr(tesk, name) is getattr(_tesk, name)
