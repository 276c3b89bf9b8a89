"""Index and Result: searching from Python (the query table end to end,
QueryError, CJK phrases), the attributes and text forms of both classes, the
shapes of Result.matches, and concurrent searches."""

import gc
import math
import threading

import pytest

import tesk

from argument_notes import argument_note, notes
from index_helpers import make_index


D1_D4 = [
    {"id": "d1", "body": "running fast"},
    {"id": "d2", "body": "slow"},
    {"id": "d3", "body": "run"},
    {"id": "d4", "body": "fast cars"},
]


@pytest.fixture(scope="module")
def d_index():
    return make_index(D1_D4)


# ---------------------------------------------------------------------------
# Index attributes and text form


class TestIndexAttributes:
    def test_attributes_length_and_text_form(self, d_index):
        assert d_index.fields == ["body"]
        assert d_index.document_count == 4 == len(d_index)
        assert d_index.term_count == 4  # run (running too), fast, slow, car
        assert d_index.language == "en"
        assert repr(d_index) == 'Index(language="en", documents=4, terms=4)'

    def test_fields_is_a_new_list(self):
        index = make_index([], "title", "body")
        fields = index.fields
        fields.clear()
        assert index.fields == ["title", "body"]

    def test_results_are_not_tracked_by_the_collector(self):
        # A Result references no Python object, so it can be in no cycle.
        index = make_index([{"id": "a", "body": "lonely"}, {"id": "b", "body": "so lonely"}])
        results = index.search("lonely") + index.search("-nothing")
        assert len(results) == 4 and not any(gc.is_tracked(r) for r in results)

    def test_attributes_are_read_only(self, d_index):
        for name in ("fields", "document_count", "term_count", "language"):
            with pytest.raises(AttributeError):
                setattr(d_index, name, 1)

    def test_length_follows_the_document_count_after_removal(self, d_index):
        r = tesk.IndexBuilder.from_index(d_index)
        r.remove("d2")
        smaller = r.build()
        assert len(smaller) == smaller.document_count == 3
        assert not tesk.IndexBuilder("en").build()  # empty index is falsy, like a container


# ---------------------------------------------------------------------------
# Searching


class TestSearch:
    @pytest.mark.parametrize(
        "query, expected",
        [
            ("", []),
            ("   ", []),
            ("-run", ["d2", "d4"]),
            ("-run -fast", ["d2"]),
            ("the", []),
            ("+the fast", []),
            ("-the", ["d1", "d2", "d3", "d4"]),
            ("+fast run", ["d1", "d4"]),
            ("run", ["d3", "d1"]),
        ],
    )
    def test_query_table(self, d_index, query, expected):
        results = d_index.search(query)
        assert [r.ref for r in results] == expected
        if query.startswith("-"):  # every clause prohibited: unscored, no matches
            assert all(r.score == 0.0 and r.matches == {} and r.terms == [] for r in results)
        else:
            assert all(r.score > 0 for r in results)

    def test_results_are_in_score_order_with_ties_by_reference(self):
        index = make_index([{"id": ref, "body": "cat"} for ref in ("b", "a", "c")]
                           + [{"id": "z", "body": "cat cat"}])
        results = index.search("cat")
        assert [r.ref for r in results] == ["z", "a", "b", "c"]
        assert results[0].score > results[1].score == results[2].score == results[3].score

    def test_repeated_term_doubles_the_score_not_the_positions(self, d_index):
        once = {r.ref: r for r in d_index.search("run")}
        twice = {r.ref: r for r in d_index.search("run run")}
        for ref in ("d1", "d3"):
            assert twice[ref].score == pytest.approx(2 * once[ref].score, rel=1e-3)
            assert twice[ref].matches == once[ref].matches
        assert once["d1"].matches == {"run": {"body": [(0, 7)]}}

    def test_df_counts_every_field(self):
        index = make_index([{"id": "t", "title": "run"}, {"id": "b", "body": "run"}],
                           "title", "body")
        by_field = index.search("title:run")
        assert [r.ref for r in by_field] == ["t"]
        assert by_field[0].score == [r.score for r in index.search("run") if r.ref == "t"][0]

    def test_positions_count_characters_of_the_normalized_text(self):
        index = make_index([{"id": "w", "body": "ＡＢＣ running"},
                            {"id": "k", "body": "ｶﾞｷﾞ run"}], language="en")
        matches = {r.ref: r.matches for r in index.search("run")}
        assert matches["w"] == {"run": {"body": [(4, 7)]}}
        assert matches["k"] == {"run": {"body": [(3, 3)]}}
        assert tesk.normalize("ｶﾞｷﾞ run")[3:6] == "run"

    def test_zh_phrase_ranks_adjacent_bigrams_first(self):
        index = make_index([{"id": "scattered", "body": "北京的大学很多"},
                            {"id": "phrase", "body": "我们在北京大学学习"}], language="zh")
        results = index.search("北京大学")
        assert [r.ref for r in results] == ["phrase", "scattered"]
        assert results[0].terms == ["京大", "北京", "大学"]
        assert results[0].matches["北京"] == {"body": [(3, 2)]}
        assert results[1].terms == ["北京", "大学"]

    def test_query_argument(self, d_index):
        class Query(str):
            pass

        assert [r.ref for r in d_index.search(Query("slow"))] == ["d2"]
        assert [r.ref for r in d_index.search(query="slow")] == ["d2"]
        for query, error in ((1, TypeError), (None, TypeError), (b"run", TypeError),
                             ("r\ud800", UnicodeEncodeError)):
            with pytest.raises(error) as info:
                d_index.search(query)
            assert notes(info.value) == argument_note("query")
        with pytest.raises(TypeError) as info:
            d_index.search()
        assert str(info.value) == (
            "Index.search() missing 1 required positional argument: 'query'"
        )

    def test_concurrent_searches_agree(self):
        words = ["amber", "birch", "cedar", "dune", "ember", "fjord", "grove", "heath"]
        docs = [{"id": f"d{k}", "body": " ".join(words[(k * j + j) % 8] for j in range(12))}
                for k in range(1000)]
        index = make_index(docs)
        queries = ["amber", "birch cedar", "+amber -birch", "gro*", "heth~1", "fjord^3 amber"]
        expected = [[(r.ref, r.score, r.matches) for r in index.search(q)] for q in queries]
        results = {}

        def work(slot):
            results[slot] = [[(r.ref, r.score, r.matches) for r in index.search(q)]
                             for _ in range(3) for q in queries]

        threads = [threading.Thread(target=work, args=(k,)) for k in range(8)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        assert all(results[k] == expected * 3 for k in range(8))
        assert all(expected)


# ---------------------------------------------------------------------------
# QueryError


TWO_FIELDS = make_index([{"id": "a", "title": "x", "body": "y"}], "title", "body")


class TestHugeBoosts:
    # Boosts the builder accepts whose product with a part passes the range
    # of a double only in the intermediate arithmetic, or truly.
    @pytest.mark.parametrize("field_boost, doc_boost, finite", [
        (1.0, 1e306, True),
        (1e300, 1e306, False),
    ])
    def test_no_nan_and_infinity_only_beyond_the_range(self, field_boost, doc_boost, finite):
        builder = tesk.IndexBuilder("en")
        builder.field("body", field_boost)
        builder.add({"id": "w", "body": "whale"}, boost=doc_boost)
        builder.add({"id": "x", "body": "other words"})
        index = builder.build()
        [full] = index.search("whale")
        [half] = index.search("whale^0.5")
        [zero] = index.search("whale^0")
        assert zero.score == 0.0
        assert math.isfinite(full.score) == finite and not math.isnan(full.score)
        if finite:
            assert full.score > 1e305 and half.score == full.score * 0.5
        else:
            assert half.score == math.inf


class TestQueryError:
    @pytest.mark.parametrize(
        "query, message, start, end",
        [
            ("+", "expecting term or field, found nothing", 0, 1),
            ("++a", "expecting term or field, found Presence", 1, 2),
            ("title:", "expecting term, found nothing", 0, 5),
            ("title:title:x", "expecting term, found Field", 6, 11),
            ("title:-foo", "expecting term, found Presence", 6, 7),
            ("nope:foo", "unrecognised field 'nope', possible fields: 'title', 'body'", 0, 4),
            ("foo^", "boost must be numeric", 3, 4),
            ("foo^inf", "boost must be finite", 4, 7),
            ("foo~x", "edit distance must be numeric", 4, 5),
            # Offsets count characters, not bytes.
            ("été:x", "unrecognised field 'été', possible fields: 'title', 'body'", 0, 3),
        ],
    )
    def test_messages_and_spans(self, query, message, start, end):
        with pytest.raises(tesk.QueryError) as info:
            TWO_FIELDS.search(query)
        error = info.value
        assert str(error) == f'{message} in query "{query}"'
        assert error.args == (str(error),)
        assert (error.start, error.end, error.query) == (start, end, query)
        assert list(vars(error)) == ["start", "end", "query"]
        assert isinstance(error, ValueError)

    def test_query_is_shown_quoted_and_kept_as_passed(self):
        query = 'a\u00a0"b":c\t'
        with pytest.raises(tesk.QueryError) as info:
            TWO_FIELDS.search(query)
        assert str(info.value) == (
            "unrecognised field '\"b\"', possible fields: 'title', 'body' "
            'in query "a\\u{a0}\\"b\\":c\\t"'
        )
        assert info.value.query == query
        assert (info.value.start, info.value.end) == (2, 5)

    def test_an_index_without_fields_names_none(self):
        with pytest.raises(tesk.QueryError) as info:
            tesk.IndexBuilder("en").build().search("x:y")
        assert str(info.value) == "unrecognised field 'x', possible fields:  in query \"x:y\""


# ---------------------------------------------------------------------------
# Result


class TestResult:
    def test_text_forms(self, d_index):
        assert [repr(r) for r in d_index.search("-run")] == [
            'Result(ref="d2", score=0)', 'Result(ref="d4", score=0)']
        hit = d_index.search("run")[0]
        text = repr(hit)
        assert text.startswith('Result(ref="d3", score=') and text.endswith(")")
        shown = text[len('Result(ref="d3", score='):-1]
        assert float(shown) == hit.score and "e" not in shown

    def test_reference_is_quoted(self):
        index = make_index([{"id": 'say "hi"\n', "body": "x"}])
        assert repr(index.search("x")[0]) == 'Result(ref="say \\"hi\\"\\n", score=0.288)'

    def test_matches_shape_and_fresh_objects(self):
        index = make_index([{"id": "a", "title": "Cats and dogs", "body": "cat food, dog food"}],
                           "title", "body")
        hit = index.search("cat dog food")[0]
        matches = hit.matches
        assert matches == {
            "cat": {"title": [(0, 4)], "body": [(0, 3)]},
            "dog": {"title": [(9, 4)], "body": [(10, 3)]},
            "food": {"body": [(4, 4), (14, 4)]},  # the trimmer drops the comma
        }
        for fields in matches.values():
            for positions in fields.values():
                assert all(type(p) is tuple and len(p) == 2 and
                           all(type(n) is int for n in p) for p in positions)
        matches["cat"]["title"].append((99, 1))
        del matches["dog"]
        assert hit.matches["cat"]["title"] == [(0, 4)]
        assert "dog" in hit.matches
        assert hit.matches is not hit.matches
        assert hit.terms == ["cat", "dog", "food"]
        assert hit.terms is not hit.terms
        assert type(hit.ref) is str and type(hit.score) is float

    def test_matches_at_every_place_of_long_lists_and_in_many_fields(self):
        # "word" in f0 of all 80 documents, so its postings sit at every
        # place of a long list; f8 and f9 share the field name slots of f0
        # and f1.
        fields = [f"f{k}" for k in range(10)]
        docs = []
        expected = {}
        for n in range(80):
            doc = {"id": f"d{n:02}", "f0": "pad " * (n % 5) + "word"}
            want = {"f0": [(4 * (n % 5), 4)]}
            for k in (1, 8, 9):
                if n % k == 0:
                    doc[f"f{k}"] = "word pad word"
                    want[f"f{k}"] = [(0, 4), (9, 4)]
            docs.append(doc)
            expected[doc["id"]] = {"word": want}
        hits = make_index(docs, *fields).search("word")
        assert len(hits) == 80
        for hit in hits:
            assert hit.matches == expected[hit.ref], hit.ref
            assert list(hit.matches["word"]) == [f for f in fields if f in expected[hit.ref]["word"]]
            assert hit.terms == ["word"]

    def test_terms_sort_by_bytes(self):
        index = make_index([{"id": "a", "body": "zeta Éclair alpha ärger 日本"}], language="de")
        hit = index.search("zeta éclair alpha ärger 日本")[0]
        assert hit.terms == sorted(hit.matches, key=lambda t: t.encode())
        assert hit.terms[0] == "alpha" and hit.terms[-1] == "日本"

    def test_results_outlive_their_index(self):
        index = make_index([{"id": "a", "body": "lonely"}])
        results = index.search("lonely")
        del index
        gc.collect()
        assert results[0].ref == "a"
        assert results[0].matches == {"lone": {"body": [(0, 6)]}}

    def test_one_result_outlives_its_index_and_siblings(self):
        # The hits of one search share their match storage.
        index = make_index([{"id": "a", "body": "lonely"}, {"id": "b", "body": "so lonely"}])
        results = index.search("lonely")
        last = results[-1]
        del index, results
        gc.collect()
        assert last.ref == "b"
        assert last.matches == {"lone": {"body": [(3, 6)]}}
        assert last.terms == ["lone"]

    def test_attributes_are_read_only(self, d_index):
        hit = d_index.search("run")[0]
        for name in ("ref", "score", "matches", "terms"):
            with pytest.raises(AttributeError):
                setattr(hit, name, None)
        assert math.isfinite(hit.score)
