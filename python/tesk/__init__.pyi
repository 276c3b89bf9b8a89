# Type stubs of the tesk package: the names of _tesk, re-exported.
from _tesk import (
    FormatError as FormatError,
    Index as Index,
    IndexBuilder as IndexBuilder,
    QueryError as QueryError,
    Result as Result,
    index_language as index_language,
    languages as languages,
    normalize as normalize,
    tokenize as tokenize,
)

__version__: str
__all__ = [
    "__version__",
    "IndexBuilder",
    "Index",
    "Result",
    "QueryError",
    "FormatError",
    "languages",
    "tokenize",
    "normalize",
    "index_language",
]
