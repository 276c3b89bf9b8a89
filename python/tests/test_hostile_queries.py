"""Queries built to be costly (many clauses, repeated and overlapping clauses,
large edit distances) give exactly the results they always gave, and a query
whose work would be far beyond any real query's is refused before it runs.

The digests were taken from the search before its costs were made linear in
the clauses; each covers the refs, the scores to the bit, the matches and
the terms of every hit, in order.
"""

import hashlib
import itertools
import random
import re

import pytest

import tesk

EXPECTED = {
    "many words": ("a6f811efcb2f0bce", 1500),
    "big then small": ("235e7ad09705b8ff", 1500),
    "repeated word": ("b9b908dc33e77f4c", 129),
    "repeated boosts": ("a27fe0ed61c5ad46", 130),
    "stars": ("76c93e150abf9da9", 1500),
    "overlapping wildcards": ("8f675fbb8d8b89ac", 1500),
    "letters": ("6c6e11294bd452c4", 1500),
    "fuzzy repeated": ("97178e29e56c42d8", 1500),
    "fuzzy large": ("1173e852e6271a29", 1500),
    "required and prohibited": ("1cf05b7363deba2c", 4),
    "required many": ("b0c36f8136e47b78", 1427),
    "only prohibited": ("a2176ea79e745fdd", 1),
    "fields": ("e61ff39f26181b86", 1480),
}


def corpus():
    rng = random.Random(7)
    words = sorted({"".join(rng.choice("abcdefgh") for _ in range(rng.randint(3, 7)))
                    for _ in range(400)})
    docs = [{"id": f"d{i:04d}", "title": " ".join(rng.choices(words, k=3)),
             "body": " ".join(rng.choices(words, k=30))} for i in range(1500)]
    return words, docs, rng


def queries(words, rng):
    q = {}
    q["many words"] = " ".join(rng.choices(words, k=300))
    q["big then small"] = "a* " + " ".join(rng.choices(words, k=60))
    q["repeated word"] = " ".join([words[5]] * 200)
    q["repeated boosts"] = f"{words[9]}^2 {words[9]} title:{words[9]}^3 body:{words[9]}"
    q["stars"] = "* * *"
    q["overlapping wildcards"] = "a* ab* abc* a*c *b"
    q["letters"] = " ".join(c + "*" for c in "abcdefghabcdefgh")
    q["fuzzy repeated"] = " ".join(w + "~2" for w in rng.choices(words, k=40))
    q["fuzzy large"] = "abcdefghabcdefghabcd~99 hgfedcba~7"
    q["required and prohibited"] = (f"+{words[1]}* "
                                    + " ".join("-" + w for w in rng.choices(words, k=50)) + " "
                                    + " ".join(rng.choices(words, k=50)))
    q["required many"] = (" ".join("+" + c + "*" for c in "abc") + " "
                          + " ".join(rng.choices(words, k=100)))
    q["only prohibited"] = " ".join("-" + w for w in rng.choices(words, k=80))
    q["fields"] = (" ".join(f"title:{w}" for w in rng.choices(words, k=50)) + " "
                   + " ".join(rng.choices(words, k=50)))
    return q


def digest(hits):
    h = hashlib.sha256()
    for r in hits:
        matches = sorted((t, sorted(f.items())) for t, f in r.matches.items())
        h.update(repr((r.ref, r.score.hex(), matches, r.terms)).encode())
    return h.hexdigest()[:16]


@pytest.fixture(scope="module")
def index_and_queries():
    words, docs, rng = corpus()
    builder = tesk.IndexBuilder("en")
    builder.field("title", 3.0)
    builder.field("body")
    builder.add_many(docs)
    return builder.build(), queries(words, rng)


@pytest.mark.parametrize("name", list(EXPECTED))
def test_costly_queries_keep_their_results(index_and_queries, name):
    index, qs = index_and_queries
    hits = index.search(qs[name])
    assert (digest(hits), len(hits)) == EXPECTED[name]


# Runs of Han bigrams: clauses of many posting lists with phrase
# constraints, alone, required and beside a prohibited word. The digests
# are those of the search before its work was metered, and of the one
# before it had limits at all.
EXPECTED_HAN = {
    "run": ("38f8bf3cb7b1253f", 800),
    "runs": ("0bb58e01bcdbc8a4", 800),
    "required run": ("c8cea9ab8a36d398", 181),
    "run -word": ("093630716b796606", 596),
}


@pytest.fixture(scope="module")
def han_index_and_queries():
    rng = random.Random(11)
    han = [chr(c) for c in range(0x4E00, 0x4E00 + 60)]
    words = sorted({rng.choice(han) + rng.choice(han) for _ in range(150)})
    docs = [{"id": f"z{i:04d}", "body": "".join(rng.choices(words, k=30)) + "。"
             + "".join(rng.choices(words, k=10))} for i in range(800)]
    builder = tesk.IndexBuilder("zh")
    builder.field("body")
    builder.add_many(docs)
    queries = {"run": "".join(rng.choices(words, k=40)),
               "runs": "，".join("".join(rng.choices(words, k=3)) for _ in range(30)),
               "required run": "+" + words[3] + " " + "".join(rng.choices(words, k=25)),
               "run -word": "".join(rng.choices(words, k=20)) + " -" + words[7]}
    return builder.build(), queries


@pytest.mark.parametrize("name", list(EXPECTED_HAN))
def test_phrase_queries_keep_their_results(han_index_and_queries, name):
    index, qs = han_index_and_queries
    hits = index.search(qs[name])
    assert (digest(hits), len(hits)) == EXPECTED_HAN[name]


# The index above has far fewer postings than the floors of the limits, so
# the floors apply. The kinds share one budget, so the limit a refusal names
# is what the other kinds left of the floor: all of it, or nearly. Each
# refused query stands beside a real one of the same shape, which runs.
REFUSED = [
    # 800 stars add every posting's part 800 times (after a few trie cells).
    (" ".join(["*"] * 800), " ".join(["*"] * 3),
     r"query would score at least (\d+) postings, more than the limit of (\d+)", 8388608, 0.99),
    # A 40,000-letter term within reach of every prefix: a full row per node.
    ("z" * 40000 + "~39999", "abcdefghabcdefghabcd~99",
     r"query would visit at least (\d+) trie cells, more than the limit of (\d+)", 16777216, 0.99),
]


def assert_refused(index, query, message, floor, least):
    with pytest.raises(tesk.QueryError) as info:
        index.search(query)
    error = info.value
    matched = re.fullmatch(message + r" for this index in query \".*\"", str(error))
    assert matched, str(error)
    counted, limit = int(matched.group(1)), int(matched.group(2))
    assert floor * least <= limit <= floor < counted
    assert (error.start, error.end, error.query) == (0, len(query), query)


@pytest.mark.parametrize("query, real, message, floor, least", REFUSED,
                         ids=["postings", "trie cells"])
def test_work_beyond_the_limit_is_refused_with_the_whole_query_as_span(index_and_queries,
                                                                      query, real, message,
                                                                      floor, least):
    index, _ = index_and_queries
    assert index.search(real)
    assert_refused(index, query, message, floor, least)


def test_phrase_checks_are_counted_where_they_are_made():
    # Twenty-four thousand distinct runs that begin alike: each scored posting
    # looks up every constraint that holds it, each document verifies every
    # one of them. Counted before scoring this was nothing; counted where it
    # is done it passes the limit, while ten runs answer at once, and so do
    # eighteen thousand copies of one run, which verify as one. One document
    # holds every pair of kana, so that every constraint can stand somewhere
    # (one with a term the index lacks is never verified).
    kana = [chr(c) for c in range(0x3041, 0x3097)]
    builder = tesk.IndexBuilder("ja")
    builder.field("body")
    builder.add_many({"id": f"d{i:03d}", "body": f"あいう{i} えお"} for i in range(600))
    builder.add({"id": "pairs", "body": " ".join(a + b for a in kana for b in kana)})
    index = builder.build()
    assert len(index.search("あいうx" * 10)) == 601
    assert len(index.search("あいうx" * 18000)) == 601
    runs = ("あいう" + a + b + c for a in kana for b in kana for c in kana)
    assert_refused(index, "x".join(itertools.islice(runs, 24000)),
                   r"query would make at least (\d+) phrase checks, more than the limit of (\d+)",
                   33554432, 1.0)


def test_a_refusal_states_no_more_than_the_query_would_do(index_and_queries):
    # Clauses of a common word, each boosted apart: the refusal comes before
    # scoring, and the work it names is no more than the clauses would read.
    # The same clause given again only adds its parts again, so 40,000
    # copies of one are answered; boosted apart, each later one reads the
    # parts kept of the word's lists, a quarter of a posting each, so it
    # takes some eight times the limit's postings in all to be refused.
    index, _ = index_and_queries
    words, _, _ = corpus()
    word = max(words[:50], key=lambda w: len(index.search(w)))
    postings = sum(len(fields) for h in index.search(word) for fields in h.matches.values())
    assert len(index.search(" ".join([word] * 40000))) == len(index.search(word))
    clauses = 8 * 8388608 // postings
    boosted = " ".join(f"{word}^{i + 1}" for i in range(clauses))
    error = pytest.raises(tesk.QueryError, index.search, boosted).value
    counted = int(re.search(r"at least (\d+) postings", str(error)).group(1))
    # Each clause's lists and postings, and the field walk of their one
    # expansion.
    assert 8388608 < counted <= clauses * (postings + 2) + 8


def test_the_kinds_of_work_share_one_budget(index_and_queries):
    index, _ = index_and_queries
    # Each of the two takes most of its limit alone (the cells some 80%, the
    # stars some 90%); together they pass the one and a half limits the
    # kinds share.
    cells = "z" * 7000 + "~6999"
    # Boosted apart, none adds another's parts, but each later one reads the
    # parts kept of the lists the first read, where the meter spares them:
    # alone, the stars are padded to the length of both, which sets the
    # memory the search may hold, and so what it keeps.
    stars = " ".join(f"*^{i + 1}" for i in range(580))
    for alone in (cells, stars + " " * (len(cells) + 1)):
        index.search(alone)
    with pytest.raises(tesk.QueryError, match="postings, more than the limit of"):
        index.search(cells + " " + stars)


def test_a_large_realistic_query_is_not_refused(index_and_queries):
    index, _ = index_and_queries
    words, _, rng = corpus()
    query = " ".join(rng.choices(words, k=1000) + [w[:3] + "*" for w in rng.choices(words, k=100)]
                     + [w + "~2" for w in rng.choices(words, k=100)])
    assert len(index.search(query)) == 1500
    # Prohibited clauses cost what they add: the same one again adds nothing.
    assert len(index.search("-a* " * 20000)) == len(index.search("-a*"))


def test_memory_beyond_the_bound_is_refused():
    # A run of 3,000 Han characters in 60 fields of one document: every
    # (term, field) list would be read at once, far more memory than twice
    # what the index takes or 300 bytes a character of the query. In one
    # field the same run is answered.
    run = "".join(chr(0x4E00 + (i * 7919) % 20000) for i in range(3000))

    def index_of(fields):
        builder = tesk.IndexBuilder("zh")
        for f in range(fields):
            builder.field(f"f{f}")
        builder.add({"id": "d", **{f"f{f}": run for f in range(fields)}})
        return builder.build()

    with pytest.raises(tesk.QueryError) as info:
        index_of(60).search(run)
    matched = re.fullmatch(r"query would hold at least (\d+) bytes, more than the limit of (\d+)"
                           r" for this index in query \".*\"", str(info.value))
    assert matched, str(info.value)
    assert int(matched.group(2)) >= 300 * len(run)
    assert (info.value.start, info.value.end) == (0, len(run))
    assert len(index_of(1).search(run)) == 1


def test_readers_of_kept_parts_are_charged_for_what_was_kept():
    # Every document holds "qxw", nine in ten "common". Boosted apart, each
    # clause after the first reads the parts kept of its list, and those
    # are of the documents "-common" leaves: a tenth of the list. Charged
    # for the whole list, 840 clauses were refused before scoring while 832
    # ran in a few milliseconds.
    builder = tesk.IndexBuilder("en")
    builder.field("body")
    builder.add_many({"id": f"d{i}", "body": ("common " if i % 10 else "") + "qxw"}
                     for i in range(40000))
    index = builder.build()
    for clauses in (832, 840, 4000):
        query = " ".join(f"qxw^{k}" for k in range(1, clauses + 1)) + " -common"
        assert len(index.search(query)) == 4000
