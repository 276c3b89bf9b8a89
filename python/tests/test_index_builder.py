"""IndexBuilder: construction, field declaration, staging documents out of
mappings, removal and rebuilding of restored builders, the borrow flag, the
read-only attributes and the text form."""

import collections
import collections.abc
import math
import sys
import threading
import warnings

import pytest

import tesk

from argument_notes import argument_note, notes
from index_helpers import new_builder


def refs(index, query):
    return [hit.ref for hit in index.search(query)]


def hits(index, query):
    return [(h.ref, h.score, h.matches) for h in index.search(query)]


class Text(str):
    pass


# ---------------------------------------------------------------------------
# Constructor


class TestConstructor:
    def test_defaults_and_text_form(self):
        b = tesk.IndexBuilder("en")
        assert repr(b) == 'IndexBuilder(language="en", ref_field="id", fields=[], staged=0)'
        assert (b.language, b.ref_field, b.fields, b.staged) == ("en", "id", [], 0)

    def test_language_is_the_resolved_code_and_ref_field_is_trimmed(self):
        b = tesk.IndexBuilder(Text(" en,zh "), ref_field=Text("\u3000ref "))
        assert b.language == "en,zh"
        assert b.ref_field == "ref"
        assert type(b.language) is str and type(b.ref_field) is str

    @pytest.mark.parametrize(
        "args, options, message",
        [
            (("",), {}, "language must not be empty"),
            ((" \u00a0\u3000",), {}, "language must not be empty"),
            # Checks run in order: the language comes before everything else.
            (("",), {"ref_field": "", "k1": math.inf}, "language must not be empty"),
            (("en",), {"ref_field": " "}, "ref_field must not be empty"),
            (("en",), {"ref_field": "", "k1": math.nan}, "ref_field must not be empty"),
            (("en",), {"k1": math.inf}, "k1 must be a finite number"),
            (("en",), {"k1": math.nan, "b": math.nan}, "k1 must be a finite number"),
            (("en",), {"b": -math.inf}, "b must be a finite number"),
        ],
    )
    def test_validation_messages(self, args, options, message):
        with pytest.raises(ValueError) as info:
            tesk.IndexBuilder(*args, **options)
        assert str(info.value) == message

    def test_out_of_range_finite_parameters_are_accepted(self):
        b = new_builder("body", k1=-1.0, b=5)
        b.add({"id": "d", "body": "cat"})
        assert refs(b.build(), "cat") == ["d"]

    @pytest.mark.parametrize(
        "call, error, argument",
        [
            (lambda: tesk.IndexBuilder(1), TypeError, "language"),
            (lambda: tesk.IndexBuilder(None), TypeError, "language"),
            (lambda: tesk.IndexBuilder("e\udc80n"), UnicodeEncodeError, "language"),
            (lambda: tesk.IndexBuilder("en", ref_field=b"id"), TypeError, "ref_field"),
            (lambda: tesk.IndexBuilder("en", k1="1.2"), TypeError, "k1"),
            (lambda: tesk.IndexBuilder("en", k1=10**400), OverflowError, "k1"),
            (lambda: tesk.IndexBuilder("en", b=None), TypeError, "b"),
        ],
    )
    def test_conversion_errors_are_noted(self, call, error, argument):
        with pytest.raises(error) as info:
            call()
        assert notes(info.value) == argument_note(argument)

    def test_numbers_accept_what_float_accepts(self):
        class Indexable:
            def __index__(self):
                return 2

        b = tesk.IndexBuilder("en", k1=True, b=Indexable())
        assert b.language == "en"

    @pytest.mark.parametrize(
        "call, message",
        [
            (lambda: tesk.IndexBuilder(), "IndexBuilder() missing 1 required positional "
                                          "argument: 'language'"),
            (lambda: tesk.IndexBuilder("en", "id"), "IndexBuilder() takes 1 positional "
                                                    "arguments but 2 were given"),
            (lambda: tesk.IndexBuilder("en", language="en"), "IndexBuilder() got multiple "
                                                             "values for argument 'language'"),
            (lambda: tesk.IndexBuilder("en", k=1), "IndexBuilder() got an unexpected keyword "
                                                   "argument 'k'"),
        ],
    )
    def test_argument_binding(self, call, message):
        with pytest.raises(TypeError) as info:
            call()
        assert str(info.value) == message

    def test_language_by_keyword(self):
        assert tesk.IndexBuilder(language="de").language == "de"

    def test_unknown_language_warns_and_keeps_its_code(self):
        with pytest.warns(UserWarning, match='unknown language code " xx "'):
            b = tesk.IndexBuilder(" xx ")
        assert b.language == "xx"

    def test_warning_turned_into_an_error_fails_the_constructor(self):
        with warnings.catch_warnings():
            warnings.simplefilter("error")
            with pytest.raises(UserWarning):
                tesk.IndexBuilder("xx")


# ---------------------------------------------------------------------------
# field()


class TestField:
    def test_name_is_trimmed_and_declared_in_order(self):
        b = tesk.IndexBuilder("en")
        assert b.field(" title ", 2) is None
        b.field(Text("body"), boost=0.5)
        assert b.fields == ["title", "body"]
        assert type(b.fields[1]) is str

    @pytest.mark.parametrize(
        "name, boost, message",
        [
            ("", 1.0, "field name must not be empty"),
            (" \t\u3000", 1.0, "field name must not be empty"),
            # Name checks come before the boost.
            ("", math.nan, "field name must not be empty"),
            ("a/b", 1.0, "field \"a/b\" must not contain '/' (breaks FieldRef round-trip)"),
            # '/' is checked before separators, separators before operators.
            ("a/b c", 1.0, "field \"a/b c\" must not contain '/' (breaks FieldRef round-trip)"),
            ("a b", 1.0, 'field "a b" contains a separator and is unqueryable via field: syntax'),
            ("a-b", 1.0, 'field "a-b" contains a separator and is unqueryable via field: syntax'),
            ("-x", 1.0, 'field "-x" contains a separator and is unqueryable via field: syntax'),
            ("a\u00a0b", 1.0, 'field "a\\u{a0}b" contains a separator and is unqueryable via '
                              'field: syntax'),
            ("a\u2028b", 1.0, 'field "a\\u{2028}b" contains a separator and is unqueryable via '
                              'field: syntax'),
            ("a:b c", 1.0, 'field "a:b c" contains a separator and is unqueryable via field: '
                           'syntax'),
            ("+x", 1.0, 'field "+x" contains a query operator and is unqueryable via field:term '
                        'syntax'),
            ("a:b", 1.0, 'field "a:b" contains a query operator and is unqueryable via '
                         'field:term syntax'),
            ("a\\b", 1.0, 'field "a\\\\b" contains a query operator and is unqueryable via '
                          'field:term syntax'),
            ("a^2", 1.0, 'field "a^2" contains a query operator and is unqueryable via '
                         'field:term syntax'),
            ("a~", 1.0, 'field "a~" contains a query operator and is unqueryable via '
                        'field:term syntax'),
            ("x", math.inf, "boost must be a finite number"),
            ("x", math.nan, "boost must be a finite number"),
            ("title", 1.0, 'field "title" is already declared'),
            (" title ", math.nan, "boost must be a finite number"),
            ("id", 1.0, 'field "id" is the reference field; pass a different ref_field to '
                        'index it as text'),
            (" id ", 1.0, 'field "id" is the reference field; pass a different ref_field to '
                          'index it as text'),
        ],
    )
    def test_failures(self, name, boost, message):
        b = new_builder("title")
        with pytest.raises(ValueError) as info:
            b.field(name, boost)
        assert str(info.value) == message
        assert b.fields == ["title"]

    def test_plus_and_minus_inside_a_name_are_allowed(self):
        b = new_builder("c++", "x+y")
        assert b.fields == ["c++", "x+y"]

    def test_separators_are_the_languages(self):
        # The hyphen-minus is a separator of every built-in language; a name
        # with a Thai character is fine under "en" and under "th".
        for language in ("en", "th"):
            b = tesk.IndexBuilder(language)
            b.field("ชื่อ")
            with pytest.raises(ValueError, match="contains a separator"):
                b.field("a-b")

    def test_negative_boost_is_clamped_to_zero(self):
        b = tesk.IndexBuilder("en")
        b.field("title", -3)
        b.field("body", -0.0)
        b.add({"id": "d", "title": "cat", "body": "dog"})
        index = b.build()
        assert [h.score for h in index.search("cat")] == [0.0]
        assert math.copysign(1.0, index.search("dog")[0].score) == 1.0

    @pytest.mark.parametrize(
        "args, error, argument",
        [
            ((1,), TypeError, "name"),
            (("a\ud800",), UnicodeEncodeError, "name"),
            (("x", "2"), TypeError, "boost"),
            (("x", 10**400), OverflowError, "boost"),
        ],
    )
    def test_conversion_errors(self, args, error, argument):
        b = tesk.IndexBuilder("en")
        with pytest.raises(error) as info:
            b.field(*args)
        assert notes(info.value) == argument_note(argument)
        assert b.fields == []


# ---------------------------------------------------------------------------
# add() and add_many()


class Lookup(collections.abc.Mapping):
    """A mapping that is not a dict, with an optional failing key."""

    def __init__(self, data, fail=None, error=None):
        self.data, self.fail, self.error = data, fail, error

    def __getitem__(self, key):
        if key == self.fail:
            raise self.error
        return self.data[key]

    def __iter__(self):
        return iter(self.data)

    def __len__(self):
        return len(self.data)


class NamelessMeta(type):
    @property
    def __name__(cls):
        raise RuntimeError("no name")


class Nameless(metaclass=NamelessMeta):
    pass


class TestAdd:
    @pytest.mark.parametrize(
        "doc, boost, error, message",
        [
            ({"id": "d"}, math.inf, ValueError, "boost must be a finite number"),
            ({"title": "x"}, 1.0, ValueError, 'document is missing its reference field "id"'),
            ({"id": None, "title": "x"}, 1.0, ValueError,
             'document is missing its reference field "id"'),
            ({"id": ""}, 1.0, ValueError, "document reference must not be empty"),
            ({"id": 5}, 1.0, TypeError, 'field "id" must be a str or None, got int'),
            ({"id": b"d"}, 1.0, TypeError, 'field "id" must be a str or None, got bytes'),
            ({"id": "d", "title": 1.5}, 1.0, TypeError,
             'field "title" must be a str or None, got float'),
            ({"id": "d", "body": ["x"]}, 1.0, TypeError,
             'field "body" must be a str or None, got list'),
            ({"id": "d", "title": Nameless()}, 1.0, TypeError,
             'field "title" must be a str or None, got ?'),
            ({"id": "d\ud800"}, 1.0, ValueError,
             'field "id" contains lone surrogates and cannot be indexed as text'),
            ({"id": "d", "body": "ok", "title": "\udfffx"}, 1.0, ValueError,
             'field "title" contains lone surrogates and cannot be indexed as text'),
            (Lookup({"title": "x"}), 1.0, ValueError,
             'document is missing its reference field "id"'),
            ([1, 2], 1.0, TypeError, "list indices must be integers or slices, not str"),
            (7, 1.0, TypeError, "'int' object is not subscriptable"),
        ],
    )
    def test_failures_stage_nothing(self, doc, boost, error, message):
        b = new_builder("title", "body")
        with pytest.raises(error) as info:
            b.add(doc, boost)
        assert str(info.value) == message
        assert b.staged == 0

    def test_no_field_declared_comes_first(self):
        b = tesk.IndexBuilder("en")
        for doc in ({"id": "d1"}, {"id": 5}, [1, 2]):
            with pytest.raises(ValueError) as info:
                b.add(doc)
            assert str(info.value) == (
                "declare at least one field with field() before adding documents"
            )

    def test_lookup_errors_pass_through_unchanged(self):
        error = RuntimeError("lookup failed")
        b = new_builder("title")
        with pytest.raises(RuntimeError) as info:
            b.add(Lookup({"id": "d", "title": "x"}, fail="title", error=error))
        assert info.value is error
        assert b.staged == 0

    def test_key_error_subclass_means_absent(self):
        class Missing(KeyError):
            pass

        b = new_builder("title", "body")
        b.add(Lookup({"id": "d", "body": "dog"}, fail="title", error=Missing("title")))
        index = b.build()
        assert refs(index, "dog") == ["d"]
        assert refs(index, "title:dog") == []

    def test_any_item_lookup_serves(self):
        b = new_builder("title", "body")
        b.add(collections.defaultdict(lambda: "filler", id="a"))
        b.add(collections.OrderedDict(id=Text("b"), title=Text("Running")))
        b.add(Lookup({"id": "c", "body": None}))
        index = b.build()
        assert refs(index, "filler") == ["a"]
        assert refs(index, "run") == ["b"]
        assert index.document_count == 3
        assert type(index.search("run")[0].ref) is str

    def test_upsert_replaces_in_place(self):
        b = new_builder("title", "body")
        b.add({"id": "d1", "title": None})
        b.add({"id": "d2", "title": "other"})
        b.add({"id": "d1", "title": "cat"}, boost=-1)
        assert b.staged == 2
        index = b.build()
        assert index.document_count == 2
        assert [(h.ref, h.score) for h in index.search("cat")] == [("d1", 0.0)]

    def test_callers_strings_are_left_as_they_were(self):
        # Reading a non-ASCII text must not leave a cached UTF-8 copy on the
        # caller's str (sys.getsizeof counts one).
        body, ref = "grüße " * 500, "réf"
        sizes = (sys.getsizeof(body), sys.getsizeof(ref))
        b = new_builder("body")
        b.add({"id": ref, "body": body})
        assert (sys.getsizeof(body), sys.getsizeof(ref)) == sizes
        assert [h.ref for h in b.build().search("grüße")] == ["réf"]

    def test_reference_is_kept_untrimmed(self):
        b = new_builder("title")
        b.add({"id": " ", "title": "cat"})
        b.add({"id": "x ", "title": "cat"})
        assert sorted(refs(b.build(), "cat")) == [" ", "x "]

    def test_fields_declared_later_do_not_reach_staged_documents(self):
        b = new_builder("title")
        b.add({"id": "d1", "title": "cat", "body": "dog"})
        b.field("body")
        b.add({"id": "d2", "title": "cat", "body": "dog"})
        assert refs(b.build(), "dog") == ["d2"]

    def test_argument_errors(self):
        b = new_builder("title")
        with pytest.raises(TypeError) as info:
            b.add({"id": "d"}, "2")
        assert notes(info.value) == argument_note("boost")
        with pytest.raises(TypeError, match=r"IndexBuilder\.add\(\) missing 1 required"):
            b.add()


class TestAddMany:
    def test_stops_at_the_first_failure_and_keeps_what_it_staged(self):
        seen = []

        def docs():
            for doc in ({"id": "a", "title": "x"}, {"id": 5}, {"id": "c", "title": "y"}):
                seen.append(doc)
                yield doc

        b = new_builder("title")
        with pytest.raises(TypeError, match='field "id" must be a str or None, got int'):
            b.add_many(docs())
        assert b.staged == 1
        assert len(seen) == 2

    def test_iterator_errors_pass_through(self):
        def docs():
            yield {"id": "a", "title": "x"}
            raise LookupError("broken source")

        b = new_builder("title")
        with pytest.raises(LookupError, match="broken source"):
            b.add_many(docs())
        assert b.staged == 1
        with pytest.raises(TypeError, match="'int' object is not iterable"):
            b.add_many(3)

    def test_boost_and_upserts_apply_to_every_item(self):
        b = new_builder("title")
        b.add_many([{"id": "a", "title": "x"}, {"id": "b", "title": "x"},
                    {"id": "a", "title": "y"}], boost=-2)
        assert b.staged == 2
        index = b.build()
        assert [(h.ref, h.score) for h in index.search("x y")] == [("a", 0.0), ("b", 0.0)]

    def test_empty_iterable_needs_no_field(self):
        b = tesk.IndexBuilder("en")
        b.add_many([])
        b.add_many(iter(()), boost=math.inf)  # nothing to stage, nothing checked
        assert b.staged == 0


# ---------------------------------------------------------------------------
# remove(), clear() and restored builders


def restored_fixture():
    b = new_builder("title", "body")
    b.add_many([
        {"id": "x", "title": "zebra", "body": "stripes"},
        {"id": "y", "title": "lion", "body": "mane"},
        {"id": "z", "title": "tiger", "body": "stripes"},
    ])
    return b.build()


class TestRemoveAndRestore:
    def test_fresh_builder_cannot_remove(self):
        b = new_builder("title")
        b.add({"id": "x", "title": "a"})
        with pytest.raises(ValueError) as info:
            b.remove("x")
        assert str(info.value) == (
            "remove() needs a builder from IndexBuilder.from_index(); "
            "a fresh builder holds nothing to remove"
        )
        assert b.staged == 1

    def test_from_index_restores_configuration(self):
        index = restored_fixture()
        r = tesk.IndexBuilder.from_index(index, ref_field=" key ")
        assert repr(r) == (
            'IndexBuilder(language="en", ref_field="key", fields=["title", "body"], staged=0)'
        )
        with pytest.raises(ValueError, match='field "title" is already declared'):
            r.field("title")
        assert refs(r.build(), "stripes") == refs(index, "stripes")

    def test_remove_applies_at_once_and_survives_clear_and_builds(self):
        index = restored_fixture()
        r = tesk.IndexBuilder.from_index(index)
        assert r.remove("x") is True
        assert r.remove("x") is False
        assert r.remove("X") is False
        r.clear()
        for _ in range(2):
            rebuilt = r.build()
            assert rebuilt.document_count == 2
            assert refs(rebuilt, "zebra") == []
            assert refs(rebuilt, "stripes") == ["z"]
            # Every clause prohibited: all documents not excluded, by reference.
            assert refs(rebuilt, "-nothing") == ["y", "z"]
            assert rebuilt.term_count < index.term_count
        assert index.document_count == 3  # the source index is untouched

    def test_upserts_survive_repeated_builds_and_clear_drops_them(self):
        index = restored_fixture()
        r = tesk.IndexBuilder.from_index(index)
        r.add({"id": "y", "title": "leopard"})
        r.add({"id": "w", "body": "stripes"})
        first, second = r.build(), r.build()
        assert r.staged == 2
        for built in (first, second):
            assert built.document_count == 4
            assert refs(built, "lion") == []
            assert refs(built, "leopard") == ["y"]
        assert hits(first, "stripes leopard") == hits(second, "stripes leopard")
        r.clear()
        assert refs(r.build(), "lion") == ["y"]
        assert r.build().document_count == 3

    def test_remove_drops_staged_additions_too(self):
        r = tesk.IndexBuilder.from_index(restored_fixture())
        r.add({"id": "new", "title": "panda"})
        r.add({"id": "other", "title": "koala"})
        assert r.remove("new") is True
        assert r.staged == 1
        r.add({"id": "other", "title": "wombat"})  # the upsert map still works
        built = r.build()
        assert refs(built, "panda") == []
        assert refs(built, "wombat") == ["other"]
        assert r.remove("y") is True
        assert r.build().document_count == 3

    def test_field_on_restored_builder_reaches_the_next_build(self):
        r = tesk.IndexBuilder.from_index(restored_fixture())
        r.field("tags", 2.0)
        assert r.fields == ["title", "body", "tags"]
        r.add({"id": "t", "tags": "striped"})
        built = r.build()
        assert built.fields == ["title", "body", "tags"]
        assert refs(built, "tags:striped") == ["t"]

    def test_restored_builds_use_the_index_k1_and_b(self):
        b = new_builder("body", k1=2.5, b=0.1)
        b.add_many([{"id": "a", "body": "cat cat dog"}, {"id": "b", "body": "cat"}])
        index = b.build()
        restored = tesk.IndexBuilder.from_index(index).build()
        default = new_builder("body")
        default.add_many([{"id": "a", "body": "cat cat dog"}, {"id": "b", "body": "cat"}])
        assert hits(restored, "cat") == hits(index, "cat")
        assert hits(default.build(), "cat") != hits(index, "cat")

    def test_from_index_language_follows_the_index(self):
        b = new_builder("body", language="zh")
        b.add({"id": "a", "body": "北京大学"})
        r = tesk.IndexBuilder.from_index(b.build())
        assert r.language == "zh"
        r.add({"id": "b", "body": "大学生"})
        assert sorted(refs(r.build(), "大学")) == ["a", "b"]

    @pytest.mark.parametrize(
        "call, error, message",
        [
            (lambda i: tesk.IndexBuilder.from_index(i, ref_field=" "), ValueError,
             "ref_field must not be empty"),
            (lambda i: tesk.IndexBuilder.from_index(tesk.IndexBuilder("en")), TypeError,
             "'IndexBuilder' object is not an instance of 'Index'"),
            (lambda i: tesk.IndexBuilder.from_index(None), TypeError,
             "'NoneType' object is not an instance of 'Index'"),
            (lambda i: tesk.IndexBuilder.from_index(i, "id"), TypeError,
             "IndexBuilder.from_index() takes 1 positional arguments but 2 were given"),
            (lambda i: tesk.IndexBuilder.from_index(i, ref_field=1), TypeError,
             "'int' object is not an instance of 'str'"),
        ],
    )
    def test_from_index_failures(self, call, error, message):
        index = restored_fixture()
        with pytest.raises(error) as info:
            call(index)
        assert str(info.value) == message

    def test_remove_argument(self):
        r = tesk.IndexBuilder.from_index(restored_fixture())
        with pytest.raises(TypeError) as info:
            r.remove(1)
        assert notes(info.value) == argument_note("doc_ref")
        assert r.remove(Text("x")) is True


# ---------------------------------------------------------------------------
# build()


class TestBuild:
    def test_build_keeps_the_builder_and_indexes_are_independent(self):
        b = new_builder("title")
        b.add({"id": "a", "title": "cat"})
        first = b.build()
        second = b.build()
        assert b.staged == 1
        assert hits(first, "cat") == hits(second, "cat")
        b.add({"id": "b", "title": "cat"})
        b.clear()
        assert first.document_count == 1
        assert b.build().document_count == 0

    def test_empty_builder_builds_an_empty_index(self):
        index = tesk.IndexBuilder("en").build()
        assert (len(index), index.term_count, index.fields) == (0, 0, [])
        assert index.search("anything") == []
        assert index.search("-anything") == []

    def test_index_language_is_the_builders(self):
        assert new_builder("t", language=" ru ").build().language == "ru"


# ---------------------------------------------------------------------------
# The borrow flag


class TestBorrow:
    def test_reentrant_mutation_and_reads_from_a_lookup(self):
        b = new_builder("title")
        seen = {}

        class Spy(collections.abc.Mapping):
            def __getitem__(self, key):
                for name, action in (("add", lambda: b.add({"id": "z"})),
                                     ("field", lambda: b.field("other")),
                                     ("repr", lambda: repr(b)),
                                     ("staged", lambda: b.staged)):
                    try:
                        action()
                    except RuntimeError as error:
                        seen[name] = str(error)
                return {"id": "d", "title": "x"}[key]

            def __iter__(self):
                return iter(())

            def __len__(self):
                return 0

        b.add(Spy())
        assert seen == {"add": "Already borrowed", "field": "Already borrowed",
                        "repr": "Already mutably borrowed",
                        "staged": "Already mutably borrowed"}
        # The hold is released on every path, the failing one included.
        assert b.staged == 1
        with pytest.raises(ValueError):
            b.add({"id": ""})
        b.field("body")
        assert b.fields == ["title", "body"]

    def test_mutation_during_a_build_on_another_thread(self):
        b = new_builder("title", "body")
        words = ["alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta"]
        b.add_many({"id": f"d{k}", "title": words[k % 8],
                    "body": " ".join(words[(k * j) % 8] + str(j) for j in range(60))}
                   for k in range(20000))
        result = {}
        thread = threading.Thread(target=lambda: result.setdefault("index", b.build()))
        failures = []
        thread.start()
        while thread.is_alive() and not failures:
            try:
                b.add({"id": "d0", "title": "alpha"})  # an upsert: harmless before the build
            except RuntimeError as error:
                failures.append(str(error))
                # Shared holds are still granted while the build runs.
                assert repr(b).startswith('IndexBuilder(language="en"')
                assert b.fields == ["title", "body"]
                with pytest.raises(RuntimeError, match="Already borrowed"):
                    b.remove("d0")
        thread.join()
        assert failures == ["Already borrowed"]
        assert result["index"].document_count == 20000
        b.add({"id": "after", "title": "omega"})
        assert b.staged == 20001

    def test_concurrent_builds_share_the_builder(self):
        r = tesk.IndexBuilder.from_index(restored_fixture())
        r.remove("x")
        r.add_many({"id": f"n{k}", "body": f"stripes{k % 50} stripes"} for k in range(5000))
        results = [None] * 4

        def work(slot):
            results[slot] = hits(r.build(), "stripes stripes7")

        threads = [threading.Thread(target=work, args=(k,)) for k in range(4)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        assert all(result == results[0] for result in results)
        assert len(results[0]) == 5001


# ---------------------------------------------------------------------------
# Attributes and text form


class TestAttributes:
    def test_attributes_are_read_only_and_new_each_time(self):
        b = new_builder("title")
        fields = b.fields
        fields.append("x")
        assert b.fields == ["title"]
        for name in ("fields", "staged", "ref_field", "language"):
            with pytest.raises(AttributeError):
                setattr(b, name, None)

    def test_text_form_quotes_every_text(self):
        b = tesk.IndexBuilder("en", ref_field="my\u00a0id")
        b.field('say"hi"')
        b.field("naïve\u0301")
        b.add({"my\u00a0id": "a", 'say"hi"': "x"})
        assert repr(b) == (
            'IndexBuilder(language="en", ref_field="my\\u{a0}id", '
            'fields=["say\\"hi\\"", "naïve\\u{301}"], staged=1)'
        )
