# Type stubs of the native module _tesk. tools/run_tests checks their names and
# signatures against the installed module (mypy's stubtest), and
# python/tests/test_stub_types.py the types of the values returned, which
# stubtest cannot see, and that each docstring here is the module's own, word
# for word. That test evaluates these annotations on every Python the package
# supports, so they use no syntax newer than 3.9 (Optional, not |).
from collections.abc import Iterable, Mapping
from typing import Any, NoReturn, Optional, final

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

# A (start, length) pair in characters of the normalized text.
_Position = tuple[int, int]

@final
class IndexBuilder:
    def __new__(
        cls, language: str, *, ref_field: str = "id", k1: float = 1.2, b: float = 0.75
    ) -> IndexBuilder: ...
    @staticmethod
    def from_index(index: Index, *, ref_field: str = "id") -> IndexBuilder: ...
    def field(self, name: str, boost: float = 1.0) -> None: ...
    def add(self, doc: Mapping[str, Any], boost: float = 1.0) -> None: ...
    def add_many(self, docs: Iterable[Mapping[str, Any]], boost: float = 1.0) -> None: ...
    def remove(self, doc_ref: str) -> bool: ...
    def build(self) -> Index: ...
    def clear(self) -> None: ...
    @property
    def staged(self) -> int: ...
    @property
    def fields(self) -> list[str]: ...
    @property
    def ref_field(self) -> str: ...
    @property
    def language(self) -> str: ...

@final
class Index:
    # Made by IndexBuilder.build() and Index.from_bytes() only: calling the
    # class raises TypeError, so its parameter admits no value and a type
    # checker refuses the call, naming what makes one.
    def __new__(cls, made_by_build_or_from_bytes: NoReturn) -> Index: ...
    def search(self, query: str) -> list[Result]:
        r"""Search the index, returning hits in descending score order.

        Equal scores come in the order of their references. Each BM25 part (one
        term in one field of one document) is rounded to three decimals before the
        query's boosts multiply it, so close scores tie.

        Query syntax: bare terms, `+required`, `-prohibited`, `field:term`,
        `term*` wildcards, `term~N` fuzzy matching, and `^N` term boosts. A `*`
        wildcard wins over `~N`: `foo*~1` runs the wildcard search and ignores the
        edit distance.

        A backslash escapes an operator character (`\ + - : ^ ~ *`): `time 10\:30`
        searches the word "10:30", where `time 10:30` names a field "10". A hyphen
        splits words as white space does, inside a query word too: `-well-known`
        prohibits "well" and adds "known" as an optional clause, and `title:gpl-3`
        restricts only "gpl". Escaped, the hyphen keeps the operator or field over
        the whole word, whose parts still match as separate words, either one:
        `-well\-known` leaves out every document with "well" or "known".

        Raises `QueryError` if the query cannot be parsed; its `start` and `end`
        are character offsets into the query, not byte offsets.

        Also raises `QueryError` for a query whose work goes far beyond any real
        query's. The work is counted where it is done, so a query on an index is
        always answered or always refused: postings read (to score, or to gather
        required and prohibited documents) above 5 times the index's postings,
        phrase checks of segmented-script runs (stored positions read and
        compared) above 6 times its postings, or trie cells of wildcard and `~N`
        expansions (walk steps and listed terms) above 80 times its term trie's
        nodes and 1.5 times what listing every term takes, with floors of 8,388,608
        postings, 33,554,432 checks and 16,777,216 cells for small indexes; the
        three share one budget, their shares adding up to
        one and a half at most. A query whose postings plainly pass the limit is
        refused before anything is scored. Memory has a limit of its own: beyond
        its results (the hits and their matches), a search holds at most twice what
        the index takes in memory (its tables and its term trie), or 300 bytes a
        character of the query where that is more, 1 MiB at least, and one that
        would hold more is refused before it takes it. The `start` and `end` of
        each of these refusals span the whole query.
        """
    def to_bytes(self, *, positions: bool = True) -> bytes: ...
    @staticmethod
    def from_bytes(data: bytes, language: Optional[str] = None) -> Index: ...
    @property
    def fields(self) -> list[str]: ...
    @property
    def document_count(self) -> int: ...
    @property
    def term_count(self) -> int: ...
    @property
    def language(self) -> str: ...
    def __len__(self) -> int: ...

@final
class Result:
    # Made by Index.search() only; refused to a type checker as Index is.
    def __new__(cls, made_by_search: NoReturn) -> Result: ...
    @property
    def ref(self) -> str: ...
    @property
    def score(self) -> float: ...
    @property
    def matches(self) -> dict[str, dict[str, list[_Position]]]: ...
    @property
    def terms(self) -> list[str]: ...

class QueryError(ValueError):
    query: str
    start: int
    end: int

class FormatError(ValueError): ...

def languages() -> list[str]: ...
def tokenize(text: str, language: str) -> list[str]: ...
def normalize(text: str, language: str = "en") -> str: ...
def index_language(data: bytes) -> str: ...
