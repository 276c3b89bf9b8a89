"""The _tesk module itself: its shape, the module functions languages,
tokenize, normalize and index_language, the unknown-language warning, and the
argument binding and conversion rules every entry shares."""

import functools
import importlib.util
import inspect
import sys
import unicodedata
import warnings

import pytest
from hypothesis import given, settings
from hypothesis import strategies as st

import _tesk
import tesk

from argument_notes import argument_note, notes

ALL = [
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

LANGUAGES = [
    "ar", "bo", "ca", "cs", "da", "de", "el", "en", "en-lovins", "en-porter",
    "en-snowball", "eo", "es", "et", "eu", "fa", "fi", "fr", "ga", "hi", "hu",
    "hy", "id", "it", "ja", "km", "ko", "lo", "lt", "my", "ne", "nl",
    "nl-porter", "no", "pl", "pt", "ro", "ru", "sr", "st", "sv", "ta", "th",
    "tr", "yi", "zh",
]

WARNING_TAIL = (
    ": indexing with generic whitespace tokenization and no stemming. "
    "Call tesk.languages() for the codes with full support."
)


def unknown_language_message(description):
    return "unknown language code " + description + WARNING_TAIL


# ---------------------------------------------------------------------------
# Module shape


class TestModuleShape:
    def test_all_version_and_doc(self):
        assert _tesk.__all__ == ALL
        assert _tesk.__version__ == "0.3.0"
        assert _tesk.__doc__ == "Native extension module. Import from `tesk`, not from here."
        # Nothing public beyond __all__.
        public = {name for name in dir(_tesk) if not name.startswith("__")}
        assert public == set(ALL) - {"__version__"}

    def test_package_reexports_the_module(self):
        assert tesk.__all__ == ALL
        assert tesk.__version__ == "0.3.0"
        for name in ALL[1:]:
            assert getattr(tesk, name) is getattr(_tesk, name)

    def test_classes(self):
        for name in ("IndexBuilder", "Index", "Result"):
            cls = getattr(_tesk, name)
            assert isinstance(cls, type)
            assert cls.__name__ == name
            assert cls.__module__ == "builtins"
        assert _tesk.Index.__doc__ == "A built search index."
        assert _tesk.Result.__doc__.startswith("One search hit.\n\n")
        assert "`Hit`" in _tesk.Result.__doc__

    def test_index_builder_documentation(self):
        cls = _tesk.IndexBuilder
        # Python 3.9 keeps a heap type's documentation without its signature line.
        if sys.version_info >= (3, 10):
            assert cls.__text_signature__ == '(language, *, ref_field="id", k1=1.2, b=0.75)'
        doc = cls.__doc__
        assert doc.startswith(
            "Builds a search index.\n\n"
            "Configure the reference field and the searchable fields, add documents, then\n"
            "call `build()`.\n\n```"
        )
        before, example, after = doc.split("```")
        fence = example.splitlines()[1:]
        assert len(fence) == 5
        assert '"zh"' in fence[0] and 'ref_field="location"' in fence[0]
        assert after == ""  # the example ends it

    # The documentation that help() shows as given here, word for word, with
    # nothing added after it.
    @pytest.mark.parametrize(
        "name, doc",
        [
            ("languages", "Language codes this build supports."),
            ("index_language", "Report what language an index was built for, without loading it."),
            ("IndexBuilder.clear", "Discard the staged documents, keeping the field configuration."),
            ("IndexBuilder.staged", "Number of documents staged and ready to build."),
            ("IndexBuilder.fields", "Declared field names, in declaration order."),
            ("IndexBuilder.ref_field", "The configured reference field."),
            ("IndexBuilder.language", "The configured language code."),
            ("Index.fields", "Indexed field names."),
            ("Index.document_count", "Number of indexed documents."),
            ("Index.term_count", "Number of distinct indexed terms."),
            ("Index.language", "The language code this index was built with."),
            ("Result.ref", "The matched document's reference."),
            (
                "Result.score",
                "BM25 relevance score. Higher is better; only comparable within one\nresult set.",
            ),
            (
                "Result.terms",
                "The matched terms, sorted.\n\n"
                "For CJK these are the bigrams the query tokenized into, not words.",
            ),
        ],
    )
    def test_documentation_given_whole(self, name, doc):
        assert functools.reduce(getattr, name.split("."), _tesk).__doc__ == doc

    @pytest.mark.parametrize("name", ["Index", "Result"])
    def test_index_and_result_cannot_be_called(self, name):
        with pytest.raises(TypeError):
            getattr(_tesk, name)()

    @pytest.mark.parametrize(
        "name, doc",
        [
            (
                "QueryError",
                "Raised when a query string cannot be parsed.\n\n"
                "Carries `query`, plus `start` and `end` offsets into it.",
            ),
            ("FormatError", "Raised when bytes are not a valid Tesk binary index."),
        ],
    )
    def test_exceptions(self, name, doc):
        exc = getattr(_tesk, name)
        assert issubclass(exc, ValueError)
        assert exc.__bases__ == (ValueError,)
        assert repr(exc) == f"<class '_tesk.{name}'>"
        assert exc.__module__ == "_tesk"
        assert exc.__doc__ == doc
        assert not any(key in vars(exc) for key in ("query", "start", "end"))

    @pytest.mark.parametrize(
        "name, signature, first_line",
        [
            ("languages", "()", "Language codes this build supports."),
            (
                "tokenize",
                "(text, language)",
                "Tokenize `text` the way the index would, for inspecting how a query splits.",
            ),
            (
                "normalize",
                '(text, language="en")',
                "Apply the same normalization the indexer applies before tokenizing.",
            ),
            (
                "index_language",
                "(data)",
                "Report what language an index was built for, without loading it.",
            ),
        ],
    )
    def test_functions(self, name, signature, first_line):
        function = getattr(_tesk, name)
        assert function.__module__ == "_tesk"
        assert function.__self__ is _tesk
        assert function.__text_signature__ == signature
        assert str(inspect.signature(function)) == signature.replace('"', "'")
        assert function.__doc__.splitlines()[0] == first_line

    def test_second_module_object_shares_classes_not_all(self):
        spec = importlib.util.find_spec("_tesk")
        other = importlib.util.module_from_spec(spec)
        spec.loader.exec_module(other)
        assert other is not _tesk
        assert other.__all__ == ALL
        assert other.__all__ is not _tesk.__all__
        for name in ("IndexBuilder", "Index", "Result", "QueryError", "FormatError"):
            assert getattr(other, name) is getattr(_tesk, name)
        assert other.tokenize.__self__ is other


# ---------------------------------------------------------------------------
# The three module functions


class TestLanguages:
    def test_codes(self):
        codes = _tesk.languages()
        assert codes == LANGUAGES
        assert codes == sorted(codes, key=lambda c: c.encode())

    def test_new_list_each_call(self):
        first = _tesk.languages()
        first.clear()
        assert len(_tesk.languages()) == 46


class TestTokenize:
    @pytest.mark.parametrize(
        "text, language, expected",
        [
            ("Running fast", "en", ["running", "fast"]),
            ("Hello, World", "en", ["hello,", "world"]),
            ("検索エンジン", "ja", ["検索", "エン", "ンジ", "ジン"]),
            ("IŞIK", "tr", ["ışık"]),
            ("IŞIK", "en", ["işik"]),
            ("ＡＢＣ def", " en ", ["abc", "def"]),
            ("", "en", []),
        ],
    )
    def test_tokens(self, text, language, expected):
        assert _tesk.tokenize(text, language) == expected

    def test_keywords_and_str_subclasses(self):
        class Text(str):
            pass

        assert _tesk.tokenize(language=Text("en"), text=Text("A b")) == ["a", "b"]


class TestNormalize:
    @pytest.mark.parametrize(
        "text, language, expected",
        [
            ("I", "tr", "\u0131"),
            ("I", " tr ", "\u0131"),
            ("I", "tr,en", "i"),
            ("I", "en", "i"),
            ("\u0130", "tr", "i"),
            ("\u0130", "en", "i\u0307"),
            ("ΟΔΟΣ", "en", "οδος"),
            ("ΟΔΟΣ", "tr", "οδοσ"),
            # U+0345 and modifier letters are both cased and case-ignorable:
            # they count as cased on either side of the sigma.
            ("\u0345Σ", "en", "\u0345ς"),
            ("\u02b0Σ", "en", "\u02b0ς"),
            ("AΣ\u0345", "en", "aσ\u0345"),
            ("AΣ\u0301", "en", "aς\u0301"),
            ("ｶﾞ", "ja", "ガ"),
            ("a\u3000b\u00a0c", "en", "a b\u00a0c"),
        ],
    )
    def test_table(self, text, language, expected):
        assert _tesk.normalize(text, language) == expected

    def test_default_language(self):
        assert _tesk.normalize("ＡＢＣ") == "abc"
        assert _tesk.normalize("I") == "i"
        assert _tesk.normalize(text="I", language="tr") == "\u0131"


class TestIndexLanguage:
    def test_too_short(self):
        with pytest.raises(_tesk.FormatError) as info:
            _tesk.index_language(b"")
        assert str(info.value) == "not a Tesk index: index is 0 bytes, need at least 64"

    def test_bad_magic_shows_the_prefix_twice(self):
        with pytest.raises(_tesk.FormatError) as info:
            _tesk.index_language(b"ABCD" + bytes(60))
        assert str(info.value) == (
            "not a Tesk index: not a Tesk index: magic bytes [65, 66, 67, 68]"
        )

    def test_bytes_subclass_is_read(self):
        class Data(bytes):
            pass

        with pytest.raises(_tesk.FormatError):
            _tesk.index_language(Data(b"\0" * 10))

    def test_formaterror_is_a_valueerror(self):
        with pytest.raises(ValueError):
            _tesk.index_language(b"x")


# ---------------------------------------------------------------------------
# The unknown-language warning


def warned_messages(call):
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        result = call()
    return result, [str(w.message) for w in caught if w.category is UserWarning]


class TestUnknownLanguageWarning:
    @pytest.mark.parametrize(
        "code, description",
        [
            ("xx", '"xx"'),
            (" xx ", '" xx "'),
            ("EN", '"EN"'),
            ("", '""'),
            ("en,xx,yy", 'xx, yy in "en,xx,yy"'),
            ("xx, EN ,xx", 'xx, EN in "xx, EN ,xx"'),
            ("xx,xx", '"xx,xx"'),
            (",,", '",,"'),
            ('x"y\u00a0', '"x\\"y\\u{a0}"'),
            ("x\0y", '"x\\0y"'),
        ],
    )
    def test_description(self, code, description):
        result, messages = warned_messages(lambda: _tesk.tokenize("a b", code))
        assert result == ["a", "b"]
        assert messages == [unknown_language_message(description)]

    @pytest.mark.parametrize("code", ["en", " en ", "en,zh", "tr, en", "nl-porter"])
    def test_known_codes_do_not_warn(self, code):
        _, messages = warned_messages(lambda: _tesk.tokenize("a", code))
        assert messages == []

    def test_normalize_warns_the_same_way(self):
        result, messages = warned_messages(lambda: _tesk.normalize("A", "en,xx"))
        assert result == "a"
        assert messages == [unknown_language_message('xx in "en,xx"')]

    def test_attributed_to_the_callers_line(self):
        with pytest.warns(UserWarning) as record:
            _tesk.tokenize("a", "xx")
        assert record[0].filename == __file__

    def test_nul_in_an_unquoted_member_raises_valueerror(self):
        code = "en,x\0y"
        message = unknown_language_message('x\0y in "en,x\\0y"')
        with warnings.catch_warnings():
            warnings.simplefilter("error")
            for call in (lambda: _tesk.tokenize("a", code), lambda: _tesk.normalize("a", code)):
                with pytest.raises(ValueError) as info:
                    call()
                assert str(info.value) == (
                    "nul byte found in provided data at position: "
                    f"{message.index(chr(0))}"
                )

    def test_warning_filter_turns_it_into_the_failure(self):
        with warnings.catch_warnings():
            warnings.simplefilter("error")
            with pytest.raises(UserWarning, match="unknown language code"):
                _tesk.tokenize("a b", "xx")
            with pytest.raises(UserWarning):
                _tesk.normalize("a", "xx")
            assert _tesk.tokenize("a b", "en") == ["a", "b"]


# ---------------------------------------------------------------------------
# Argument binding


@pytest.mark.parametrize(
    "call, message",
    [
        (lambda: _tesk.tokenize(), "tokenize() missing 2 required positional arguments: "
                                   "'text' and 'language'"),
        (lambda: _tesk.tokenize("a"), "tokenize() missing 1 required positional argument: "
                                      "'language'"),
        (lambda: _tesk.tokenize(language="en"), "tokenize() missing 1 required positional "
                                                "argument: 'text'"),
        (lambda: _tesk.tokenize(1), "tokenize() missing 1 required positional argument: "
                                    "'language'"),
        (lambda: _tesk.tokenize("a", "en", "x"), "tokenize() takes 2 positional arguments "
                                                 "but 3 were given"),
        (lambda: _tesk.tokenize("a", text="b"), "tokenize() got multiple values for "
                                                "argument 'text'"),
        (lambda: _tesk.tokenize("a", "en", size=1), "tokenize() got an unexpected keyword "
                                                    "argument 'size'"),
        (lambda: _tesk.tokenize("a", "en", **{"ключ": 1}), "tokenize() got an unexpected "
                                                           "keyword argument 'ключ'"),
        (lambda: _tesk.normalize(), "normalize() missing 1 required positional argument: "
                                    "'text'"),
        (lambda: _tesk.normalize(language="en"), "normalize() missing 1 required positional "
                                                 "argument: 'text'"),
        (lambda: _tesk.normalize("a", "en", "x"), "normalize() takes from 1 to 2 positional "
                                                  "arguments but 3 were given"),
        (lambda: _tesk.normalize("a", "en", language="tr"), "normalize() got multiple values "
                                                            "for argument 'language'"),
        (lambda: _tesk.normalize("a", lang="tr"), "normalize() got an unexpected keyword "
                                                  "argument 'lang'"),
        (lambda: _tesk.languages(1), "languages() takes 0 positional arguments but 1 was given"),
        (lambda: _tesk.languages(code="en"), "languages() got an unexpected keyword argument "
                                             "'code'"),
        (lambda: _tesk.index_language(), "index_language() missing 1 required positional "
                                         "argument: 'data'"),
        (lambda: _tesk.index_language(b"", b""), "index_language() takes 1 positional "
                                                 "arguments but 2 were given"),
        (lambda: _tesk.index_language(bytes=b""), "index_language() got an unexpected keyword "
                                                  "argument 'bytes'"),
    ],
)
def test_argument_binding_messages(call, message):
    with pytest.raises(TypeError) as info:
        call()
    assert str(info.value) == message
    assert not notes(info.value)


def test_keyword_with_lone_surrogate_is_reported():
    with pytest.raises(TypeError) as info:
        _tesk.tokenize("a", "en", **{"\ud800": 1})
    assert str(info.value).startswith("tokenize() got an unexpected keyword argument '")


# ---------------------------------------------------------------------------
# Argument conversion


class Floaty:
    def __float__(self):
        return 1.0


@pytest.mark.parametrize(
    "call, argument, expected_type",
    [
        (lambda: _tesk.tokenize(1, "en"), "text", "int"),
        (lambda: _tesk.tokenize(None, "en"), "text", "NoneType"),
        (lambda: _tesk.tokenize(b"a", "en"), "text", "bytes"),
        (lambda: _tesk.tokenize(10**100, "en"), "text", "int"),
        (lambda: _tesk.tokenize("a", ["en"]), "language", "list"),
        (lambda: _tesk.tokenize("a", Floaty()), "language", "Floaty"),
        (lambda: _tesk.normalize(1.5), "text", "float"),
        # An explicit None is not the default.
        (lambda: _tesk.normalize("a", None), "language", "NoneType"),
        (lambda: _tesk.normalize("a", language=2**64), "language", "int"),
    ],
)
def test_text_conversion_errors(call, argument, expected_type):
    with pytest.raises(TypeError) as info:
        call()
    assert str(info.value) == f"'{expected_type}' object is not an instance of 'str'"
    assert notes(info.value) == argument_note(argument)


@pytest.mark.parametrize(
    "call, argument",
    [
        (lambda: _tesk.tokenize("a\ud800b", "en"), "text"),
        (lambda: _tesk.tokenize("a", "e\udc80n"), "language"),
        (lambda: _tesk.normalize("\udfff"), "text"),
        (lambda: _tesk.normalize("a", "\ud83d"), "language"),
    ],
)
def test_lone_surrogates_raise_unicodeencodeerror(call, argument):
    with pytest.raises(UnicodeEncodeError) as info:
        call()
    assert notes(info.value) == argument_note(argument)


def test_first_bad_argument_is_reported():
    with pytest.raises(TypeError) as info:
        _tesk.tokenize(1, 2)
    assert notes(info.value) == argument_note("text")


@pytest.mark.parametrize(
    "data, expected_type",
    [
        (bytearray(b"TESK"), "bytearray"),
        (memoryview(b"TESK"), "memoryview"),
        ("TESK", "str"),
        (None, "NoneType"),
        (10**30, "int"),
    ],
)
def test_bytes_conversion_errors(data, expected_type):
    with pytest.raises(TypeError) as info:
        _tesk.index_language(data)
    assert str(info.value) == f"'{expected_type}' object is not an instance of 'bytes'"
    assert notes(info.value) == argument_note("data")


# ---------------------------------------------------------------------------
# normalize against a reference written from the folding rules


def _nfkc_single(code_point):
    folded = unicodedata.normalize("NFKC", chr(code_point))
    assert len(folded) == 1
    return ord(folded)


KATAKANA = [_nfkc_single(c) for c in range(0xFF61, 0xFF9E)]
HANGUL_UNASSIGNED = {0xFFBF, 0xFFC0, 0xFFC1, 0xFFC8, 0xFFC9, 0xFFD0, 0xFFD1, 0xFFD8, 0xFFD9}
HANGUL = [
    -1 if c in HANGUL_UNASSIGNED else _nfkc_single(c) for c in range(0xFFA0, 0xFFDD)
]
SIGNS = {0xFFE0: 0xA2, 0xFFE1: 0xA3, 0xFFE2: 0xAC, 0xFFE3: 0xAF, 0xFFE4: 0xA6, 0xFFE5: 0xA5,
         0xFFE6: 0x20A9}
SPACES = set(range(0x2000, 0x200B)) | {0x202F, 0x205F, 0x3000}
HIRAGANA_BASES = [0x304B, 0x304D, 0x304F, 0x3051, 0x3053, 0x3055, 0x3057, 0x3059, 0x305B,
                  0x305D, 0x305F, 0x3061, 0x3064, 0x3066, 0x3068, 0x306F, 0x3072, 0x3075,
                  0x3078, 0x307B]
KATAKANA_BASES = [c + 0x60 for c in HIRAGANA_BASES]
HA_ROW = {0x306F, 0x3072, 0x3075, 0x3078, 0x307B}
KATAKANA_HA_ROW = {c + 0x60 for c in HA_ROW}


def voiced_katakana(w):
    special = {0x30A6: 0x30F4, 0x30EF: 0x30F7, 0x30F2: 0x30FA}
    if w in special:
        return special[w]
    return w + 1 if w in KATAKANA_BASES else None


def voiced_kana(c):
    if c == 0x3046:
        return 0x3094
    if c in HIRAGANA_BASES:
        return c + 1
    return voiced_katakana(c)


def single_fold(c):
    if c in SPACES:
        return 0x20
    if 0xFF01 <= c <= 0xFF5E:
        return c - 0xFEE0
    if 0xFFA0 <= c <= 0xFFDC:
        jamo = HANGUL[c - 0xFFA0]
        return c if jamo < 0 else jamo
    return SIGNS.get(c, c)


def reference_fold(text):
    cs = [ord(ch) for ch in text]
    out = []
    i = 0
    while i < len(cs):
        c = cs[i]
        nxt = cs[i + 1] if i + 1 < len(cs) else None
        if 0xFF61 <= c <= 0xFF9D:
            w = KATAKANA[c - 0xFF61]
            if nxt == 0xFF9E and voiced_katakana(w) is not None:
                out.append(voiced_katakana(w))
                i += 2
            elif nxt == 0xFF9F and w in KATAKANA_HA_ROW:
                out.append(w + 2)
                i += 2
            else:
                out.append(w)
                i += 1
        elif c in (0x3099, 0x309A):
            out.append(c)
            i += 1
        elif nxt == 0x3099 and voiced_kana(c) is not None:
            out.append(voiced_kana(c))
            i += 2
        elif nxt == 0x309A and (c in HA_ROW or c in KATAKANA_HA_ROW):
            out.append(c + 2)
            i += 2
        else:
            out.append(single_fold(c))
            i += 1
    return "".join(map(chr, out))


def is_cased(ch):
    # str.islower and str.isupper read the Lowercase and Uppercase properties.
    return ch.islower() or ch.isupper() or unicodedata.category(ch) == "Lt"


def is_case_ignorable(ch):
    # CPython reads Case_Ignorable only inside its sigma rule, so probe it there.
    if is_cased(ch):
        return ("AΣ" + ch).lower()[1] == "ς"
    return ("A" + ch + "Σ").lower()[-1] == "ς"


def is_final_sigma(text, i):
    # Unicode's condition, in which a character both cased and case-ignorable
    # (U+0345, modifier letters) counts as cased; str.lower skips it instead.
    def cased_across(indices):
        for j in indices:
            if is_cased(text[j]):
                return True
            if not is_case_ignorable(text[j]):
                return False
        return False

    return cased_across(range(i - 1, -1, -1)) and not cased_across(range(i + 1, len(text)))


def reference_normalize(text):
    # The full default mapping is context-free apart from Final_Sigma.
    folded = reference_fold(text)
    return "".join(
        ("ς" if is_final_sigma(folded, i) else "σ") if ch == "Σ" else ch.lower()
        for i, ch in enumerate(folded)
    )


def reference_normalize_turkish(text):
    folded = reference_fold(text).replace("I", "\u0131").replace("\u0130", "i")
    return "".join(ch.lower() for ch in folded)


INTERESTING = (
    [chr(c) for c in range(0xFF61, 0xFFA0)]
    + [chr(c) for c in range(0xFFA0, 0xFFDD) if c not in HANGUL_UNASSIGNED]
    + [chr(c) for c in list(SPACES) + list(SIGNS)]
    + [chr(c) for c in HIRAGANA_BASES + KATAKANA_BASES + [0x3046, 0x30A6, 0x30EF, 0x30F2]]
    + list("\u3099\u309a\u00a0ＡｚＺ０！～IiİıΣσςΑΩ'.- \u0301\u0345\u02b0ǅẞ")
)


def assigned_in_python_ucd(ch):
    # The engine's tables may come from a newer Unicode version than Python's;
    # characters both know behave alike.
    return unicodedata.category(ch) not in ("Cn", "Cs")


texts = st.text(
    alphabet=st.one_of(
        st.sampled_from(INTERESTING),
        # Enough of these that the Final_Sigma contexts come up.
        st.sampled_from("ΣΣΑα .'\u0301\u00adI\u0345"),
        st.characters(max_codepoint=0x2FFFF).filter(assigned_in_python_ucd),
    ),
    max_size=40,
)


# The same examples on every run, so that a test run's verdict is
# reproducible; explore wider by running with derandomize off.
@settings(max_examples=400, deadline=None, derandomize=True)
@given(texts)
def test_normalize_matches_reference(text):
    assert _tesk.normalize(text) == reference_normalize(text)
    assert _tesk.normalize(text, "tr") == reference_normalize_turkish(text)
