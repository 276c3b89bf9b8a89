"""The serialization entry points: index_language, Index.to_bytes and
Index.from_bytes: round trips (with and without positions), their argument
conversions, the language checks, the error messages, and damaged input."""

import sys
import threading
import warnings

import numpy
import pytest

import tesk

from argument_notes import argument_note, notes
from index_helpers import make_index


TITLE_AND_BODY = (("title", 10.0), ("body", 1.0))


def answers(index, queries):
    return {q: [(h.ref, h.score, h.matches) for h in index.search(q)] for q in queries}


def without_positions(answer):
    return [(ref, score, {t: {f: [] for f in fs} for t, fs in matches.items()})
            for ref, score, matches in answer]


class Data(bytes):
    pass


# A corpus of several scripts and languages, empty and missing fields,
# document boosts, upserts and removals.
MIXED_DOCS = [
    {"id": "en1", "title": "Running Whales", "body": "The whale swims; whales run deep."},
    {"id": "en2", "title": "", "body": "ＦＵＬＬ width and ｶﾞ katakana, running late"},
    {"id": "zh1", "title": "北京大学", "body": "我们在北京大学学习"},
    {"id": "zh2", "title": None, "body": "北京的大学很多"},
    {"id": "ja1", "title": "検索エンジン", "body": "全文検索"},
    {"id": "ru1", "title": "Москва", "body": "столица России"},
    {"id": "th1", "body": "ภาษาไทย ง่าย"},
    {"id": "empty", "title": "", "body": ""},
    {"id": "sp ace", "title": "spaces in the reference"},
]
MIXED_QUERIES = [
    "whale", "run*", "+whale -deep", "title:running", "wale~1", "full katakana",
    "大学", "北京", "検索", "москва", "-whale", "reference^3 spaces", "",
]
# Runs of bigrams, verified as phrases against stored positions.
PHRASE_QUERIES = ["北京大学", "全文検索", "ไทย"]


@pytest.fixture(scope="module")
def mixed_index():
    b = tesk.IndexBuilder("en,zh,ja,ru,th", k1=1.6, b=0.6)
    b.field("title", 4.0)
    b.field("body")
    for k, doc in enumerate(MIXED_DOCS):
        b.add(doc, boost=1.0 + k / 4)
    b.add({"id": "en1", "title": "Running Whales", "body": "whales, whales everywhere"})
    first = b.build()
    r = tesk.IndexBuilder.from_index(first)
    assert r.remove("ru1")
    r.add({"id": "late", "body": "a late whale"}, boost=2.5)
    return r.build()


# ---------------------------------------------------------------------------
# Round trips


class TestRoundTrip:
    def test_loaded_index_answers_hit_for_hit(self, mixed_index):
        data = mixed_index.to_bytes()
        loaded = tesk.Index.from_bytes(data)
        assert repr(loaded) == repr(mixed_index)
        assert loaded.fields == mixed_index.fields
        assert (len(loaded), loaded.document_count) == (len(mixed_index), 9)
        queries = MIXED_QUERIES + PHRASE_QUERIES
        assert answers(loaded, queries) == answers(mixed_index, queries)
        assert answers(loaded, ["whale"])["whale"]  # the comparison is not vacuous
        # Writing is deterministic, and a loaded index writes the same bytes.
        assert loaded.to_bytes() == data == mixed_index.to_bytes()

    def test_without_positions_only_the_positions_go(self, mixed_index):
        data = mixed_index.to_bytes(positions=False)
        assert len(data) < len(mixed_index.to_bytes())
        loaded = tesk.Index.from_bytes(data)
        original = answers(mixed_index, MIXED_QUERIES)
        assert answers(loaded, MIXED_QUERIES) == {
            q: without_positions(a) for q, a in original.items()}
        # Without positions a run of bigrams cannot be verified as a phrase:
        # the same hits, without the phrase boost.
        for query in PHRASE_QUERIES:
            with_phrase = mixed_index.search(query)
            plain = loaded.search(query)
            assert sorted(h.ref for h in plain) == sorted(h.ref for h in with_phrase)
            assert plain[0].score < with_phrase[0].score
        assert loaded.to_bytes(positions=False) == data

    def test_numpy_bool_for_positions(self, mixed_index):
        assert mixed_index.to_bytes(positions=numpy.bool_(False)) == \
            mixed_index.to_bytes(positions=False)
        assert mixed_index.to_bytes(positions=numpy.True_) == mixed_index.to_bytes()

    def test_restored_from_loaded_index(self, mixed_index):
        loaded = tesk.Index.from_bytes(mixed_index.to_bytes())
        r = tesk.IndexBuilder.from_index(loaded)
        assert r.language == "en,zh,ja,ru,th"
        r.remove("late")
        r.add({"id": "new", "body": "whale song"})
        assert [h.ref for h in r.build().search("whale")] == \
            [h.ref for h in tesk.Index.from_bytes(r.build().to_bytes()).search("whale")]

    def test_empty_index(self):
        empty = tesk.IndexBuilder("en").build()
        loaded = tesk.Index.from_bytes(empty.to_bytes())
        assert repr(loaded) == 'Index(language="en", documents=0, terms=0)'
        assert loaded.search("-x") == []

    def test_unknown_language_loads_without_warning(self):
        with pytest.warns(UserWarning):
            index = make_index([{"id": "a", "body": "Hello World"}], *TITLE_AND_BODY, language="xx")
        data = index.to_bytes()
        with warnings.catch_warnings():
            warnings.simplefilter("error")
            assert tesk.index_language(data) == "xx"
            loaded = tesk.Index.from_bytes(data, "xx")
        assert [h.ref for h in loaded.search("hello")] == ["a"]

    def test_loaded_index_keeps_no_reference_to_the_bytes(self, mixed_index):
        data = Data(mixed_index.to_bytes())
        before = sys.getrefcount(data)
        loaded = tesk.Index.from_bytes(data)
        assert sys.getrefcount(data) == before
        assert loaded.document_count == 9

    def test_threads_write_and_read_at_once(self, mixed_index):
        expected = answers(mixed_index, MIXED_QUERIES)
        data = mixed_index.to_bytes()
        outcomes = [None] * 6

        def work(slot):
            written = mixed_index.to_bytes()
            outcomes[slot] = (written == data,
                              answers(tesk.Index.from_bytes(written), MIXED_QUERIES) == expected)

        threads = [threading.Thread(target=work, args=(k,)) for k in range(6)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        assert outcomes == [(True, True)] * 6


# ---------------------------------------------------------------------------
# The language checks and index_language


@pytest.fixture(scope="module")
def en_zh():
    return make_index([{"id": "a", "title": "北京", "body": "run"}], *TITLE_AND_BODY,
                      language=" en,zh ").to_bytes()


class TestLanguage:

    def test_index_language_reports_the_stored_code(self, en_zh):
        assert tesk.index_language(make_index([], *TITLE_AND_BODY).to_bytes()) == "en"
        assert tesk.index_language(en_zh) == "en,zh"
        assert tesk.index_language(Data(en_zh)) == "en,zh"

    @pytest.mark.parametrize("language", [None, "en,zh", "en, zh,en", " en ,zh", "en,,zh"])
    def test_matching_code_lists_load(self, en_zh, language):
        loaded = tesk.Index.from_bytes(en_zh, language)
        assert loaded.language == "en,zh"
        assert [h.ref for h in loaded.search("running")] == ["a"]
        assert tesk.Index.from_bytes(en_zh, language=language).document_count == 1

    @pytest.mark.parametrize("language", ["zh,en", "en", "EN,zh", "en,zh,ja", ""])
    def test_differing_code_lists_fail(self, en_zh, language):
        with pytest.raises(tesk.FormatError) as info:
            tesk.Index.from_bytes(en_zh, language)
        assert str(info.value) == f'index was built for language "en,zh", not "{language}"'

    def test_given_code_is_shown_quoted(self):
        data = make_index([], *TITLE_AND_BODY).to_bytes()
        with pytest.raises(tesk.FormatError) as info:
            tesk.Index.from_bytes(data, 'e"n\u00a0')
        assert str(info.value) == 'index was built for language "en", not "e\\"n\\u{a0}"'
        assert tesk.Index.from_bytes(data, " en ").language == "en"


# ---------------------------------------------------------------------------
# Arguments


@pytest.fixture(scope="module")
def small():
    return make_index([{"id": "a", "title": "t", "body": "b"}], *TITLE_AND_BODY)


class TestArguments:
    @pytest.mark.parametrize(
        "call, error, message, argument",
        [
            (lambda i, d: tesk.Index.from_bytes(bytearray(d)), TypeError,
             "'bytearray' object is not an instance of 'bytes'", "data"),
            (lambda i, d: tesk.Index.from_bytes(memoryview(d)), TypeError,
             "'memoryview' object is not an instance of 'bytes'", "data"),
            (lambda i, d: tesk.Index.from_bytes(d.decode("latin-1")), TypeError,
             "'str' object is not an instance of 'bytes'", "data"),
            (lambda i, d: tesk.Index.from_bytes(d, 1), TypeError,
             "'int' object is not an instance of 'str'", "language"),
            (lambda i, d: tesk.Index.from_bytes(d, b"en"), TypeError,
             "'bytes' object is not an instance of 'str'", "language"),
            (lambda i, d: tesk.Index.from_bytes(d, "e\udc00"), UnicodeEncodeError, None,
             "language"),
            (lambda i, d: i.to_bytes(positions=0), TypeError,
             "'int' object is not an instance of 'bool'", "positions"),
            (lambda i, d: i.to_bytes(positions=None), TypeError,
             "'NoneType' object is not an instance of 'bool'", "positions"),
            (lambda i, d: i.to_bytes(positions=numpy.int64(1)), TypeError,
             "'int64' object is not an instance of 'bool'", "positions"),
            (lambda i, d: tesk.index_language(bytearray(d)), TypeError,
             "'bytearray' object is not an instance of 'bytes'", "data"),
        ],
    )
    def test_conversion_errors(self, small, call, error, message, argument):
        with pytest.raises(error) as info:
            call(small, small.to_bytes())
        if message is not None:
            assert str(info.value) == message
        assert notes(info.value) == argument_note(argument)

    @pytest.mark.parametrize(
        "call, message",
        [
            (lambda i, d: i.to_bytes(False), "Index.to_bytes() takes 0 positional arguments "
                                             "but 1 was given"),
            (lambda i, d: i.to_bytes(position=False), "Index.to_bytes() got an unexpected "
                                                      "keyword argument 'position'"),
            (lambda i, d: tesk.Index.from_bytes(), "Index.from_bytes() missing 1 required "
                                                   "positional argument: 'data'"),
            (lambda i, d: tesk.Index.from_bytes(d, "en", "x"), "Index.from_bytes() takes from "
                                                               "1 to 2 positional arguments "
                                                               "but 3 were given"),
        ],
    )
    def test_binding_errors(self, small, call, message):
        with pytest.raises(TypeError) as info:
            call(small, small.to_bytes())
        assert str(info.value) == message

    def test_from_bytes_is_static_and_takes_keywords(self, small):
        data = small.to_bytes()
        assert small.from_bytes(data=Data(data), language="en").document_count == 1


# ---------------------------------------------------------------------------
# Failures of the format


class TestFormatErrors:
    def test_short_and_foreign_input(self):
        for call in (tesk.index_language, tesk.Index.from_bytes):
            with pytest.raises(tesk.FormatError) as info:
                call(b"")
            assert str(info.value) == "not a Tesk index: index is 0 bytes, need at least 64"
            with pytest.raises(tesk.FormatError) as info:
                call(b"\x89PNG" + bytes(60))
            assert str(info.value) == (
                "not a Tesk index: not a Tesk index: magic bytes [137, 80, 78, 71]")

    def test_truncated_bytes(self, mixed_index):
        data = mixed_index.to_bytes()
        for cut in (63, 64, len(data) // 2, len(data) - 1):
            with pytest.raises(tesk.FormatError, match="^not a Tesk index: "):
                tesk.Index.from_bytes(data[:cut])

    def test_damaged_bytes_never_crash(self, mixed_index):
        data = mixed_index.to_bytes()
        failures = 0
        for offset in range(0, len(data), max(1, len(data) // 400)):
            for value in (0x00, 0xFF, data[offset] ^ 0x01):
                damaged = data[:offset] + bytes([value]) + data[offset + 1:]
                try:
                    loaded = tesk.Index.from_bytes(damaged)
                except tesk.FormatError as error:
                    assert str(error).startswith("not a Tesk index: ")
                    failures += 1
                    continue
                for query in ("whale", "北京大学", "-x", "w*"):
                    for hit in loaded.search(query):
                        assert isinstance(hit.matches, dict) and hit.terms == sorted(hit.terms)
        assert failures > 0

    def test_position_too_long_to_serialize(self):
        limit = 1 << 20
        fits = make_index([{"id": "a", "body": "x" * limit}], ("body", 1.0), language="zh")
        loaded = tesk.Index.from_bytes(fits.to_bytes())
        assert loaded.search("x" * limit)[0].matches == {"x" * limit: {"body": [(0, limit)]}}

        too_long = make_index([{"id": "a", "body": "x" * (limit + 1)}], ("body", 1.0),
                              language="zh")
        with pytest.raises(ValueError) as info:
            too_long.to_bytes()
        assert str(info.value) == (
            "index too large to serialize: position length exceeds the u32-addressed binary "
            "format")
        assert type(info.value) is ValueError
        # Without positions there is nothing too long to write.
        assert tesk.Index.from_bytes(too_long.to_bytes(positions=False)).document_count == 1
