"""tesk: full-text search with BM25 ranking, language pipelines and a compact index format.

Everything lives in the native module `_tesk`; this package re-exports it.
"""

import _tesk
from _tesk import *  # noqa: F401,F403

__all__ = list(_tesk.__all__)
__version__ = _tesk.__version__
