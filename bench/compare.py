"""tesk beside SQLite FTS5, Xapian and Tantivy on the GCIDE dictionary.

    python3 bench/compare.py                      # all engines, the whole corpus
    python3 bench/compare.py --quick              # a 10,000-document slice
    python3 bench/compare.py --scale 4            # four times the corpus
    python3 bench/compare.py --scales 0.25,1,2,4  # tesk alone at several sizes
    python3 bench/compare.py --json out.json      # every number, per round

Run it with the Python whose `import tesk` finds the build to measure, for
instance build/venv/bin/python (see the README's Benchmarks section).

Each engine runs in a child process of its own, once per round, and the rounds
interleave the engines (tesk, FTS5, Xapian, Tantivy, Tantivy with 8 writers;
then again), so that a slow spell of a shared machine does not fall on one
engine only. Tables show the median of the rounds and, in brackets, the
spread (min..max) of the rounds.

All engines index the same documents (fields title, weighted 10, and body)
and answer the same seeded query sets. tesk returns every hit as a Result
object ("first 10 taken" times index.search(q)[:10]); the peers return their
top 10. Their hit counts are checked separately, by counting every match of
each query (FTS5 count(*), Xapian's exact match count, Tantivy's count).
Peers are used through their public Python APIs only: sqlite3's FTS5,
Debian's python3-xapian (from /usr/lib/python3/dist-packages) and the PyPI
package tantivy.

Memory is each engine's own: the peak RSS of its build minus the RSS of the
child with the documents already loaded (Linux: VmHWM reset through
/proc/self/clear_refs just before the build).
"""

import argparse
import ctypes
import gc
import json
import os
import random
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gcide  # noqa: E402

QUICK_LIMIT = 10_000
QUERIES_PER_CLASS = 200
QUICK_QUERIES_PER_CLASS = 40
THREAD_COUNTS = (1, 2, 4, 8)
THREAD_SECONDS = 1.0
QUICK_THREAD_SECONDS = 0.25
TANTIVY_WRITER_THREADS = 8
HIT_COUNT_TOLERANCE = 0.05
QUERY_CLASSES = [
    "one term, df high", "one term, df mid", "one term, df low",
    "two optional terms", "two required terms", "term -prohibited",
    "prefix wildcard", "fuzzy ~1",
]
HIGH_DF = QUERY_CLASSES[0]
MID_DF = QUERY_CLASSES[1]
WORD = re.compile(r"[a-z]{4,12}")
STOP = {"with", "that", "from", "which", "this", "have", "were", "been", "their",
        "they", "when", "also", "into", "than", "them", "then", "there", "what",
        "will", "would", "your", "some", "other", "more", "such", "used", "like"}
# Child runs of the peer table, in the order of a round.
PEER_RUNS = ["tesk", "fts5", "xapian", "tantivy", "tantivy8"]
ENGINE_NAMES = {"tesk": "tesk", "fts5": "FTS5", "xapian": "Xapian", "tantivy": "Tantivy",
                "tantivy8": f"Tantivy, {TANTIVY_WRITER_THREADS} writers"}


# --- corpus and queries ---------------------------------------------------

def load_docs(scale=1.0, limit=None):
    """GCIDE, or `limit` documents spread evenly over it, at `scale` times
    that size. Above 1 it repeats with unique references (ref#2, ...)."""
    base = gcide.load_documents()
    if limit is not None:
        base = evenly(base, limit)
    if scale > 1:
        if scale != int(scale):
            raise SystemExit(f"--scale above 1 must be a whole number, not {scale}")
        docs = list(base)
        for copy in range(2, int(scale) + 1):
            docs.extend({"id": f"{d['id']}#{copy}", "title": d["title"], "body": d["body"]}
                        for d in base)
    else:
        docs = evenly(base, round(len(base) * scale))
    return docs


def evenly(docs, count):
    if count >= len(docs):
        return docs
    step = len(docs) / count
    return [docs[int(i * step)] for i in range(count)]


def make_queries(docs, per_class, seed=20261215):
    """Seeded query sets drawn from the corpus' own words by document frequency."""
    df = {}
    for d in docs:
        for w in set(WORD.findall(d["body"].lower())):
            df[w] = df.get(w, 0) + 1
    n = len(docs)
    words = sorted(w for w in df if w not in STOP)
    high = [w for w in words if df[w] >= 0.03 * n]
    mid = [w for w in words if 0.005 * n <= df[w] <= 0.015 * n]
    # Low df counts distinct texts, so that a repeated corpus keeps its low words.
    copies = max(1, round(n / len({d["body"] for d in docs})))
    low = [w for w in words if 5 * copies <= df[w] <= max(6 * copies, 0.0005 * n)]
    rng = random.Random(seed)
    pick = lambda pool: pool[rng.randrange(len(pool))]  # noqa: E731
    q = {c: [] for c in QUERY_CLASSES}
    for _ in range(per_class):
        q["one term, df high"].append(("term", [pick(high)]))
        q["one term, df mid"].append(("term", [pick(mid)]))
        q["one term, df low"].append(("term", [pick(low)]))
        q["two optional terms"].append(("or", [pick(mid), pick(mid)]))
        q["two required terms"].append(("and", [pick(high), pick(mid)]))
        q["term -prohibited"].append(("not", [pick(mid), pick(high)]))
        q["prefix wildcard"].append(("prefix", [pick(mid)[:4]]))
        q["fuzzy ~1"].append(("fuzzy", [pick(mid)]))
    # A few answers every engine must give, so that a fast wrong result fails:
    # a headword searched alone must bring up an entry for that headword (or
    # one its stem conflates with it: the same first five letters).
    titles = sorted({d["title"] for d in docs if re.fullmatch(r"[A-Za-z]{7,}", d["title"])})
    q["checks"] = [rng.choice(titles).lower() for _ in range(3)]
    return q


def check(word, title):
    assert title.lower()[:5] == word[:5], f"top hit for {word!r} has the title {title!r}"


# --- shared measurements --------------------------------------------------

def rss_mb():
    """Resident set size now."""
    return _status_mb("VmRSS")


def peak_mb():
    """Peak resident set size since the last reset_peak()."""
    return _status_mb("VmHWM")


def _status_mb(key):
    with open("/proc/self/status") as f:
        for line in f:
            if line.startswith(key + ":"):
                return int(line.split()[1]) / 1024.0
    raise RuntimeError(f"no {key} in /proc/self/status")


def settle():
    """Hands freed memory back to the system so that RSS shows what is live."""
    gc.collect()
    try:
        ctypes.CDLL("libc.so.6").malloc_trim(0)
    except (OSError, AttributeError):
        pass


def reset_peak():
    settle()
    with open("/proc/self/clear_refs", "w") as f:
        f.write("5")
    return rss_mb()


class Build:
    """Times a build and measures its own peak memory: peak RSS during the
    block minus RSS at its start (documents loaded, nothing else)."""

    def __enter__(self):
        self.base_mb = reset_peak()
        self.start = time.perf_counter()
        return self

    def __exit__(self, *exc):
        self.seconds = time.perf_counter() - self.start
        self.peak_mb = peak_mb() - self.base_mb
        return False


def timed_queries(run, queries):
    """Latency of each query class in ms; None for a class the engine lacks."""
    out = {}
    for cls in QUERY_CLASSES:
        qs = queries[cls]
        if run(qs[0]) is None:
            out[cls] = None
            continue
        lat = []
        for q in qs:
            t = time.perf_counter()
            run(q)
            lat.append((time.perf_counter() - t) * 1e3)
        lat.sort()
        out[cls] = {"mean": statistics.fmean(lat), "p50": lat[len(lat) // 2],
                    "p99": lat[min(len(lat) - 1, int(len(lat) * 0.99))]}
    return out


def hit_counts(count, queries):
    """Number of documents matching each query (all of them, not the top 10),
    by class; None for a class the engine lacks."""
    out = {}
    for cls in QUERY_CLASSES:
        counts = [count(q) for q in queries[cls]]
        out[cls] = None if counts[0] is None else counts
    return out


def mean_hits(r, cls):
    return statistics.fmean(r["counts"][cls])


def throughput(run, qs, threads, seconds):
    """Total queries/s of `threads` threads running `qs` round and round."""
    done = [0] * threads
    start = threading.Barrier(threads + 1)
    deadline = time.perf_counter() + seconds + 0.05

    def work(k):
        i = k * 31  # threads start at different queries
        start.wait()
        while time.perf_counter() < deadline:
            run(qs[i % len(qs)])
            i += 1
            done[k] += 1

    pool = [threading.Thread(target=work, args=(k,)) for k in range(threads)]
    for t in pool:
        t.start()
    start.wait()
    t0 = time.perf_counter()
    for t in pool:
        t.join()
    return sum(done) / (time.perf_counter() - t0)


def thread_table(run, queries, seconds):
    qs = queries[MID_DF]
    return {str(n): throughput(run, qs, n, seconds) for n in THREAD_COUNTS}


# --- tesk -----------------------------------------------------------------

def run_tesk(docs, queries, opts):
    import tesk
    res = {}
    with Build() as whole:
        b = tesk.IndexBuilder("en")
        b.field("title", 10.0)
        b.field("body")
        t = time.perf_counter()
        b.add_many(docs)
        res["add_many_s"] = time.perf_counter() - t
        t = time.perf_counter()
        index = b.build()
        res["build_only_s"] = time.perf_counter() - t
    res["build_s"] = whole.seconds
    res["own_peak_mb"] = whole.peak_mb
    del b
    settle()
    # The live index: RSS with it built and the builder gone, minus RSS with
    # the documents loaded before the build.
    res["index_mem_mb"] = rss_mb() - whole.base_mb
    syntax = {"term": "{0}", "or": "{0} {1}", "and": "+{0} +{1}", "not": "{0} -{1}",
              "prefix": "{0}*", "fuzzy": "{0}~1"}
    text = lambda q: syntax[q[0]].format(*q[1])  # noqa: E731
    by_ref = {d["id"]: d for d in docs}
    for word in queries["checks"]:
        check(word, by_ref[index.search(word)[0].ref]["title"])
    t = time.perf_counter()
    data = index.to_bytes()
    res["to_bytes_s"] = time.perf_counter() - t
    res["size_bytes"] = len(data)
    res["size_nopos_bytes"] = len(index.to_bytes(positions=False))
    t = time.perf_counter()
    loaded = tesk.Index.from_bytes(data, "en")
    res["from_bytes_s"] = time.perf_counter() - t
    assert len(loaded) == len(index)
    del loaded, data
    res["counts"] = hit_counts(lambda q: len(index.search(text(q))), queries)
    res["queries"] = timed_queries(lambda q: index.search(text(q)), queries)
    res["queries_first10"] = timed_queries(lambda q: index.search(text(q))[:10], queries)
    if opts["threads"]:
        res["threads"] = thread_table(lambda q: index.search(text(q)), queries,
                                      opts["thread_seconds"])
    return res


# --- SQLite FTS5 ----------------------------------------------------------

def fts5_build(docs, options=""):
    import sqlite3
    con = sqlite3.connect(":memory:")
    con.execute("PRAGMA journal_mode=OFF")
    con.execute("PRAGMA synchronous=OFF")
    con.execute("CREATE VIRTUAL TABLE t USING fts5(title, body, "
                f"{options}tokenize='porter unicode61')")
    con.executemany("INSERT INTO t(rowid, title, body) VALUES (?, ?, ?)",
                    ((i, d["title"], d["body"]) for i, d in enumerate(docs)))
    con.commit()
    return con


def fts5_optimize(con):
    con.execute("INSERT INTO t(t) VALUES('optimize')")
    con.commit()


def run_fts5(docs, queries, opts):
    import sqlite3
    res = {}
    with Build() as build:
        con = fts5_build(docs)
        t = time.perf_counter()
        fts5_optimize(con)
        res["optimize_s"] = time.perf_counter() - t
    res["build_s"] = build.seconds
    res["own_peak_mb"] = build.peak_mb
    sql = "SELECT rowid FROM t WHERE t MATCH ? ORDER BY bm25(t, 10.0, 1.0) LIMIT 10"
    count_sql = "SELECT count(*) FROM t WHERE t MATCH ?"
    syntax = {"term": '"{0}"', "or": '"{0}" OR "{1}"', "and": '"{0}" AND "{1}"',
              "not": '"{0}" NOT "{1}"', "prefix": '"{0}" *'}

    def run(q, statement=sql):
        if q[0] not in syntax:
            return None
        return con.execute(statement, (syntax[q[0]].format(*q[1]),)).fetchall()

    for word in queries["checks"]:
        check(word, docs[run(("term", [word]))[0][0]]["title"])
    t = time.perf_counter()
    data = con.serialize()
    res["to_bytes_s"] = time.perf_counter() - t
    t = time.perf_counter()
    con2 = sqlite3.connect(":memory:")
    con2.deserialize(data)
    con2.execute("SELECT count(*) FROM t").fetchone()
    res["from_bytes_s"] = time.perf_counter() - t
    res["size_full_bytes"] = len(data)
    con2.close()
    del data
    # The size peer of a search index: contentless, detail=full, optimized.
    c3 = fts5_build(docs, "content='', detail=full, ")
    fts5_optimize(c3)
    res["size_bytes"] = len(c3.serialize())
    c3.close()
    res["counts"] = hit_counts(lambda q: None if q[0] not in syntax
                               else run(q, count_sql)[0][0], queries)
    res["queries"] = timed_queries(run, queries)
    return res


# --- Xapian ---------------------------------------------------------------

def run_xapian(docs, queries, opts):
    sys.path.append("/usr/lib/python3/dist-packages")  # Debian's python3-xapian
    import xapian
    res = {}
    path = tempfile.mkdtemp(prefix="tesk-xapian-")
    try:
        with Build() as build:
            db = xapian.WritableDatabase(path, xapian.DB_CREATE_OR_OVERWRITE)
            tg = xapian.TermGenerator()
            tg.set_stemmer(xapian.Stem("english"))
            for d in docs:
                doc = xapian.Document()
                tg.set_document(doc)
                tg.index_text(d["title"], 10)
                tg.increase_termpos()
                tg.index_text(d["body"])
                doc.set_data(d["id"])
                db.add_document(doc)
            db.commit()
        res["build_s"] = build.seconds
        res["own_peak_mb"] = build.peak_mb
        res["size_bytes"] = dir_bytes(path)
        qp = xapian.QueryParser()
        qp.set_stemmer(xapian.Stem("english"))
        qp.set_stemming_strategy(xapian.QueryParser.STEM_SOME)
        qp.set_database(db)
        flags = (xapian.QueryParser.FLAG_DEFAULT | xapian.QueryParser.FLAG_WILDCARD
                 | xapian.QueryParser.FLAG_LOVEHATE)
        enquire = xapian.Enquire(db)
        syntax = {"term": "{0}", "or": "{0} {1}", "and": "+{0} +{1}", "not": "{0} -{1}",
                  "prefix": "{0}*"}
        every = db.get_doccount()

        def run(q):
            if q[0] not in syntax:
                return None
            enquire.set_query(qp.parse_query(syntax[q[0]].format(*q[1]), flags))
            return [m.docid for m in enquire.get_mset(0, 10)]

        def count(q):
            if q[0] not in syntax:
                return None
            enquire.set_query(qp.parse_query(syntax[q[0]].format(*q[1]), flags))
            # Checking at least every document makes the estimate exact.
            return enquire.get_mset(0, 0, every).get_matches_estimated()

        for word in queries["checks"]:
            check(word, docs[run(("term", [word]))[0] - 1]["title"])
        res["counts"] = hit_counts(count, queries)
        res["queries"] = timed_queries(run, queries)
        db.close()
    finally:
        shutil.rmtree(path, ignore_errors=True)
    return res


def dir_bytes(path):
    return sum(os.path.getsize(os.path.join(root, f))
               for root, _, files in os.walk(path) for f in files)


# --- Tantivy --------------------------------------------------------------

def run_tantivy(docs, queries, opts, writer_threads=1):
    """On disk in a temporary directory, like Xapian: its segments are files.
    The writer keeps its default memory budget (128 MB over all threads)."""
    import tantivy
    res = {"writer_threads": writer_threads}
    path = tempfile.mkdtemp(prefix="tesk-tantivy-")
    try:
        with Build() as build:
            sb = tantivy.SchemaBuilder()
            sb.add_text_field("title", tokenizer_name="en_stem")
            sb.add_text_field("body", tokenizer_name="en_stem")
            sb.add_text_field("ref", stored=True, tokenizer_name="raw", index_option="basic")
            schema = sb.build()
            index = tantivy.Index(schema, path=path)
            writer = index.writer(num_threads=writer_threads)
            for d in docs:
                writer.add_document(tantivy.Document(title=d["title"], body=d["body"],
                                                     ref=d["id"]))
            writer.commit()
            writer.wait_merging_threads()
        res["build_s"] = build.seconds
        res["own_peak_mb"] = build.peak_mb
        res["size_bytes"] = dir_bytes(path)
        index.reload()
        searcher = index.searcher()
        res["segments"] = searcher.num_segments
        if writer_threads != 1:
            return res  # only the build is measured with several writers

        fields = ["title", "body"]
        boosts = {"title": 10.0}
        syntax = {"term": "{0}", "or": "{0} {1}", "and": "+{0} +{1}", "not": "{0} -{1}"}

        def parse(q):
            kind, words = q
            if kind in syntax:
                return index.parse_query(syntax[kind].format(*words), fields, boosts)
            if kind == "prefix":  # a regex over the indexed terms
                pattern = re.escape(words[0]) + ".*"
                return either(tantivy.Query.regex_query(schema, "title", pattern),
                              tantivy.Query.regex_query(schema, "body", pattern))
            if kind == "fuzzy":  # plain edit distance 1 to the indexed terms
                return either(*(tantivy.Query.fuzzy_term_query(
                    schema, f, words[0], distance=1, transposition_cost_one=False)
                    for f in fields))
            raise ValueError(kind)

        def either(title_query, body_query):
            should = tantivy.Occur.Should
            return tantivy.Query.boolean_query(
                [(should, tantivy.Query.boost_query(title_query, 10.0)),
                 (should, body_query)])

        run = lambda q: searcher.search(parse(q), 10, count=False).hits  # noqa: E731
        by_ref = {d["id"]: d for d in docs}
        for word in queries["checks"]:
            top = searcher.doc(run(("term", [word]))[0][1])["ref"][0]
            check(word, by_ref[top]["title"])
        res["counts"] = hit_counts(lambda q: searcher.search(parse(q), 1, count=True).count,
                                   queries)
        res["queries"] = timed_queries(run, queries)
        if opts["threads"]:
            res["threads"] = thread_table(run, queries, opts["thread_seconds"])
        del searcher, index
    finally:
        shutil.rmtree(path, ignore_errors=True)
    return res


ENGINES = {"tesk": run_tesk, "fts5": run_fts5, "xapian": run_xapian, "tantivy": run_tantivy,
           "tantivy8": lambda d, q, o: run_tantivy(d, q, o, TANTIVY_WRITER_THREADS)}


# --- rounds of child processes --------------------------------------------

def child(config_file):
    with open(config_file) as f:
        cfg = json.load(f)
    docs = load_docs(cfg["scale"], cfg["limit"])
    with open(cfg["queries"]) as f:
        queries = json.load(f)
    res = ENGINES[cfg["engine"]](docs, queries, cfg)
    res["docs"] = len(docs)
    res["text_mb"] = gcide.text_bytes(docs) / 1e6
    with open(cfg["out"], "w") as f:
        json.dump(res, f)


def run_rounds(runs, scale, limit, queries, rounds, opts, tmp):
    """{run: [result of round 1, round 2, ...]}, the runs interleaved."""
    qfile = os.path.join(tmp, f"queries-{scale}.json")
    with open(qfile, "w") as f:
        json.dump(queries, f)
    results = {r: [] for r in runs}
    for rnd in range(1, rounds + 1):
        for run in runs:
            print(f"round {rnd}/{rounds}: {run} at scale {scale} ...", file=sys.stderr, flush=True)
            cfg = dict(opts, engine=run, scale=scale, limit=limit, queries=qfile,
                       out=os.path.join(tmp, "result.json"))
            cfile = os.path.join(tmp, "config.json")
            with open(cfile, "w") as f:
                json.dump(cfg, f)
            done = subprocess.run([sys.executable, os.path.abspath(__file__), "--child", cfile])
            if done.returncode != 0:
                raise SystemExit(f"the {run} run failed (its error is above); "
                                 "leave it out with --engines")
            with open(cfg["out"]) as f:
                results[run].append(json.load(f))
    return results


# --- summaries and tables -------------------------------------------------

def spread(rounds, fn):
    """(median, min, max) of fn over the rounds, or None where it has no value."""
    vals = []
    for r in rounds:
        try:
            v = fn(r)
        except (KeyError, TypeError, ZeroDivisionError):
            v = None
        if v is not None:
            vals.append(v)
    if not vals:
        return None
    return statistics.median(vals), min(vals), max(vals)


def num(v):
    if v is None:
        return "–"
    a = abs(v)
    if a >= 100:
        return f"{v:,.0f}"
    if a >= 10:
        return f"{v:.1f}"
    if a >= 1:
        return f"{v:.2f}"
    return f"{v:.3g}"


def cell(s, suffix=""):
    if s is None:
        return "–"
    med, lo, hi = s
    if lo == hi:
        return num(med) + suffix
    return f"{num(med)}{suffix} ({num(lo)}..{num(hi)})"


def plural(n, word):
    return f"{n} {word}" + ("" if n == 1 else "s")


def median_of(s):
    return None if s is None else s[0]


def ratio_cell(a, b, suffix="x"):
    if a is None or b is None or b == 0:
        return "–"
    return f"{a / b:.2f}{suffix}"


TABLES = []  # every table printed, for --json


def print_table(title, head, rows):
    TABLES.append({"title": title, "head": list(head), "rows": [list(r) for r in rows]})
    print()
    print(title)
    table = [tuple(head)] + [tuple(r) for r in rows]
    widths = [max(len(row[i]) for row in table) for i in range(len(head))]
    for i, row in enumerate(table):
        print("  ".join(c.ljust(w) if j == 0 else c.rjust(w)
                        for j, (c, w) in enumerate(zip(row, widths))))
        if i == 0:
            print("  ".join("-" * w for w in widths))


def report_peers(res, queries):
    first = next(r for r in res.values() if r)[0]
    docs, mb = first["docs"], first["text_mb"]
    rounds = len(next(iter(res.values())))
    print(f"GCIDE: {docs:,} documents, {mb:.1f} MB of field text; {plural(rounds, 'round')}, "
          "median (min..max of the rounds).")
    have = [e for e in PEER_RUNS if res.get(e)]

    def q(engine, cls, key="queries"):
        return spread(res.get(engine, []), lambda r: r[key][cls]["mean"])

    # Queries.
    head = ["class (mean ms)", "tesk hits", "tesk, all hits", "tesk, first 10 taken"]
    peers = [e for e in ("tantivy", "xapian", "fts5") if e in have]
    head += [f"{ENGINE_NAMES[e]} top 10" for e in peers]
    ratios = [e for e in ("xapian", "tantivy") if e in have]
    head += [f"tesk / {ENGINE_NAMES[e]}" for e in ratios]
    rows = []
    for cls in QUERY_CLASSES:
        row = [cls + (" (Tantivy: regex)" if cls == "prefix wildcard" and "tantivy" in have
                      else ""),
               cell(spread(res.get("tesk", []), lambda r: mean_hits(r, cls))),
               cell(q("tesk", cls)), cell(q("tesk", cls, "queries_first10"))]
        row += [cell(q(e, cls)) for e in peers]
        row += [ratio_cell(median_of(q("tesk", cls)), median_of(q(e, cls))) for e in ratios]
        rows.append(row)
    print_table("Queries: mean ms per query. tesk returns every hit; the peers their top 10.",
                head, rows)
    if "tesk" in have:
        per_hit = spread(res["tesk"], lambda r: r["queries"][HIGH_DF]["mean"] * 1e6
                         / mean_hits(r, HIGH_DF))
        print(f"tesk all-in cost per hit, {HIGH_DF}: {cell(per_hit, ' ns')} "
              "(mean time over mean hits)")

    # Hit counts against tesk's.
    others = [e for e in ("fts5", "xapian", "tantivy") if e in have]
    if "tesk" in have and others:
        rows, apart = [], []
        for cls in QUERY_CLASSES:
            base = median_of(spread(res["tesk"], lambda r: mean_hits(r, cls)))
            row, off = [cls, num(base)], []
            for e in others:
                c = median_of(spread(res[e], lambda r: mean_hits(r, cls)))
                row.append(ratio_cell(c, base, ""))
                if c is not None and base and abs(c / base - 1) > HIT_COUNT_TOLERANCE:
                    off.append(ENGINE_NAMES[e])
            row.append(" / ".join(agreeing_share(res, e, cls) for e in others))
            row.append("DIFFERS: " + ", ".join(off) if off else "ok")
            rows.append(row)
            if off:
                apart.append(most_apart(res, others, cls, queries))
        print_table("Hit counts: every match of the same queries, as a ratio to tesk's "
                    f"(flagged beyond {HIT_COUNT_TOLERANCE:.0%}).",
                    ["class", "tesk mean hits"] + [f"{ENGINE_NAMES[e]} / tesk" for e in others]
                    + [f"queries within {HIT_COUNT_TOLERANCE:.0%} ("
                       + " / ".join(ENGINE_NAMES[e] for e in others) + ")", "agreement"], rows)
        for line in apart:
            print(line)

    # Build and memory.
    fts5_rate = median_of(spread(res.get("fts5", []), lambda r: r["docs"] / r["build_s"]))
    rows = []
    for e in have:
        rs = res[e]
        rate = spread(rs, lambda r: r["docs"] / r["build_s"])
        rows.append([ENGINE_NAMES[e], cell(spread(rs, lambda r: r["build_s"])),
                     cell(rate), ratio_cell(median_of(rate), fts5_rate),
                     cell(spread(rs, lambda r: r["own_peak_mb"])),
                     cell(spread(rs, lambda r: r["own_peak_mb"] / r["text_mb"]), "x"),
                     cell(spread(rs, lambda r: r["size_bytes"] / 1e6)),
                     cell(spread(rs, lambda r: r["from_bytes_s"]))])
    print_table("Build: time, own peak memory (peak RSS minus RSS with the documents loaded), "
                "index size.",
                ["engine", "build s", "docs/s", "vs FTS5", "own peak MB", "peak / text",
                 "index MB", "load s"], rows)
    print("FTS5: build includes 'optimize'; index MB is a contentless detail=full table, "
          "load s is deserialize. Xapian and Tantivy: on-disk size in a temporary "
          "directory. tesk: to_bytes size, load s is from_bytes.")

    if "tesk" in have:
        report_tesk_build(res["tesk"])

    # Threads.
    threaded = [e for e in ("tesk", "tantivy") if res.get(e) and "threads" in res[e][0]]
    if threaded:
        rows = []
        for n in THREAD_COUNTS:
            row = [str(n)]
            for e in threaded:
                qps = spread(res[e], lambda r: r["threads"][str(n)])
                up = spread(res[e], lambda r: r["threads"][str(n)] / r["threads"]["1"])
                row += [cell(qps), cell(up, "x")]
            rows.append(row)
        head = ["threads"]
        for e in threaded:
            head += [f"{ENGINE_NAMES[e]} queries/s", f"{ENGINE_NAMES[e]} speed-up"]
        print_table(f"Threads searching {MID_DF} terms (tesk: every hit; Tantivy: top 10): "
                    "total queries/s and the speed-up over one thread.", head, rows)


def agreeing_share(res, engine, cls):
    """The share of a class' queries whose count is within the tolerance of
    tesk's: low when the peers disagree throughout, high when a few words do."""
    base, counts = res["tesk"][0]["counts"][cls], res[engine][0]["counts"][cls]
    if not counts:
        return "–"
    near = sum(abs(c - b) <= HIT_COUNT_TOLERANCE * b for b, c in zip(base, counts))
    return f"{near / len(base):.0%}"


def most_apart(res, others, cls, queries):
    """The query of a class whose hit counts differ most from tesk's (counts
    do not change between rounds, so the first round's serve)."""
    base = res["tesk"][0]["counts"][cls]
    peers = {e: res[e][0]["counts"][cls] for e in others if res[e][0]["counts"][cls]}

    def gap(i):
        return max(abs((c[i] + 1) / (base[i] + 1) - 1) for c in peers.values())

    i = max(range(len(base)), key=gap)
    kind, words = queries[cls][i]
    counts = ", ".join(f"{ENGINE_NAMES[e]} {c[i]:,}" for e, c in peers.items())
    return f"  {cls}: most apart {kind} {' '.join(words)!r}: tesk {base[i]:,}, {counts}"


def tesk_build_rows(rs):
    """Rows of tesk's build and load figures, each a (label, spread) pair."""
    return [
        ("add_many + build s", spread(rs, lambda r: r["build_s"])),
        ("  add_many s (one call)", spread(rs, lambda r: r["add_many_s"])),
        ("  build s", spread(rs, lambda r: r["build_only_s"])),
        ("add_many µs per document", spread(rs, lambda r: r["add_many_s"] * 1e6 / r["docs"])),
        ("build MB/s of text", spread(rs, lambda r: r["text_mb"] / r["build_s"])),
        ("own peak MB, add_many + build", spread(rs, lambda r: r["own_peak_mb"])),
        ("  as a multiple of the text", spread(rs, lambda r: r["own_peak_mb"] / r["text_mb"])),
        ("in-memory index MB", spread(rs, lambda r: r["index_mem_mb"])),
        ("  as a multiple of the text", spread(rs, lambda r: r["index_mem_mb"] / r["text_mb"])),
        ("file MB (to_bytes)", spread(rs, lambda r: r["size_bytes"] / 1e6)),
        ("file MB without positions", spread(rs, lambda r: r["size_nopos_bytes"] / 1e6)),
        ("to_bytes s", spread(rs, lambda r: r["to_bytes_s"])),
        ("from_bytes s", spread(rs, lambda r: r["from_bytes_s"])),
        ("from_bytes MB/s", spread(rs, lambda r: r["size_bytes"] / 1e6 / r["from_bytes_s"])),
    ]


def report_tesk_build(rs):
    print_table("tesk build and load. In-memory index: RSS with the index built and the "
                "builder freed, minus RSS with the documents loaded (after malloc_trim).",
                ["measurement", "tesk"], [(label, cell(s)) for label, s in tesk_build_rows(rs)])


def report_scales(by_scale):
    scales = list(by_scale)
    rows = [("documents", [num(by_scale[s][0]["docs"]) for s in scales]),
            ("text MB", [num(by_scale[s][0]["text_mb"]) for s in scales])]
    for i, (label, _) in enumerate(tesk_build_rows(by_scale[scales[0]])):
        rows.append((label, [cell(tesk_build_rows(by_scale[s])[i][1]) for s in scales]))
    for cls in QUERY_CLASSES:
        rows.append((f"{cls}: mean ms",
                     [cell(spread(by_scale[s], lambda r: r["queries"][cls]["mean"]))
                      for s in scales]))
    rows.append((f"{HIGH_DF}: ns per hit",
                 [cell(spread(by_scale[s], lambda r: r["queries"][HIGH_DF]["mean"] * 1e6
                              / mean_hits(r, HIGH_DF))) for s in scales]))
    rounds = len(by_scale[scales[0]])
    print_table(f"tesk at several sizes of GCIDE; {plural(rounds, 'round')}, median (min..max).",
                ["measurement"] + [f"{s:g}x" for s in scales],
                [[label] + cells for label, cells in rows])
    if max(scales) > 1:
        print("Above 1x the same texts repeat under new references: the vocabulary stays "
              "while the postings grow.")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--quick", action="store_true",
                    help="a 10,000-document slice (then scaled by --scale or --scales)")
    ap.add_argument("--scale", type=float, default=1.0,
                    help="times GCIDE: 0.25, 0.5, 1, 2, 4, ... (default 1)")
    ap.add_argument("--scales", help="tesk alone at these scales, e.g. 0.25,1,2,4")
    ap.add_argument("--engines", default=",".join(PEER_RUNS),
                    help=f"runs of each round (default {','.join(PEER_RUNS)})")
    ap.add_argument("--rounds", type=int, default=3)
    ap.add_argument("--no-threads", action="store_true", help="skip the threads table")
    ap.add_argument("--json", metavar="FILE", help="write every number of every round")
    ap.add_argument("--child", help=argparse.SUPPRESS)
    args = ap.parse_args()
    if args.child:
        child(args.child)
        return
    limit = QUICK_LIMIT if args.quick else None
    per_class = QUICK_QUERIES_PER_CLASS if args.quick else QUERIES_PER_CLASS
    opts = {"threads": not args.no_threads,
            "thread_seconds": QUICK_THREAD_SECONDS if args.quick else THREAD_SECONDS}
    runs = args.engines.split(",")
    unknown = [r for r in runs if r not in ENGINES]
    if unknown:
        ap.error(f"unknown engine {', '.join(unknown)}; choose from {', '.join(ENGINES)}")
    with tempfile.TemporaryDirectory() as tmp:
        if args.scales:
            scales = [float(s) for s in args.scales.split(",")]
            by_scale = {}
            for s in scales:
                queries = make_queries(load_docs(s, limit), per_class)
                opts_tesk = dict(opts, threads=False)
                by_scale[s] = run_rounds(["tesk"], s, limit, queries, args.rounds,
                                         opts_tesk, tmp)["tesk"]
            report_scales(by_scale)
            out = {"mode": "scales", "rounds": {f"{s:g}": r for s, r in by_scale.items()}}
        else:
            queries = make_queries(load_docs(args.scale, limit), per_class)
            res = run_rounds(runs, args.scale, limit, queries, args.rounds, opts, tmp)
            report_peers(res, queries)
            out = {"mode": "peers", "scale": args.scale, "queries": queries, "rounds": res}
    if args.json:
        out["quick"] = args.quick
        out["tables"] = TABLES
        with open(args.json, "w") as f:
            json.dump(out, f, indent=1)


if __name__ == "__main__":
    main()
