"""tesk beside SQLite FTS5 and Xapian on the GCIDE dictionary.

    python3 bench/compare.py           # the whole corpus (a few minutes)
    python3 bench/compare.py --quick   # a 10,000-document slice

Each engine runs in a child process of its own, so peak RSS and timings of
one engine are not disturbed by another. All engines index the same documents
(fields title, weighted 10, and body) and answer the same seeded query sets.
tesk returns every hit as a Result object; the peers return their top 10.
Peers are used through their public Python APIs only: sqlite3's FTS5, and
Debian's python3-xapian (from /usr/lib/python3/dist-packages).
"""

import argparse
import json
import os
import random
import re
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gcide  # noqa: E402

QUICK_LIMIT = 10_000
QUERIES_PER_CLASS = 200
QUICK_QUERIES_PER_CLASS = 40
QUERY_CLASSES = [
    "one term, df high", "one term, df mid", "one term, df low",
    "two optional terms", "two required terms", "term -prohibited",
    "prefix wildcard", "fuzzy ~1",
]
WORD = re.compile(r"[a-z]{4,12}")
STOP = {"with", "that", "from", "which", "this", "have", "were", "been", "their",
        "they", "when", "also", "into", "than", "them", "then", "there", "what",
        "will", "would", "your", "some", "other", "more", "such", "used", "like"}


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
    low = [w for w in words if 5 <= df[w] <= max(6, 0.0005 * n)]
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


def load_slice(limit):
    """The whole corpus, or `limit` documents spread evenly over it."""
    docs = gcide.load_documents()
    if limit is not None and limit < len(docs):
        step = len(docs) / limit
        docs = [docs[int(i * step)] for i in range(limit)]
    return docs


def rss_mb():
    return resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024.0


def timed_queries(run, queries):
    out = {}
    for cls, qs in queries.items():
        if cls == "checks":
            continue
        if run(qs[0]) is None:  # the engine has no such query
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


# --- tesk -----------------------------------------------------------------

def run_tesk(docs, queries):
    import tesk
    res = {}
    t = time.perf_counter()
    b = tesk.IndexBuilder("en")
    b.field("title", 10.0)
    b.field("body")
    b.add_many(docs)
    index = b.build()
    res["build_s"] = time.perf_counter() - t
    res["rss_mb"] = rss_mb()
    del b
    syntax = {"term": "{0}", "or": "{0} {1}", "and": "+{0} +{1}", "not": "{0} -{1}",
              "prefix": "{0}*", "fuzzy": "{0}~1"}
    run = lambda q: index.search(syntax[q[0]].format(*q[1]))  # noqa: E731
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
    res["queries"] = timed_queries(run, queries)
    return res


# --- SQLite FTS5 ----------------------------------------------------------

def fts5_connect():
    import sqlite3
    con = sqlite3.connect(":memory:")
    con.execute("PRAGMA journal_mode=OFF")
    con.execute("PRAGMA synchronous=OFF")
    return con


def run_fts5(docs, queries):
    import sqlite3
    res = {}
    t = time.perf_counter()
    con = fts5_connect()
    con.execute("CREATE VIRTUAL TABLE t USING fts5(title, body, tokenize='porter unicode61')")
    con.executemany("INSERT INTO t(rowid, title, body) VALUES (?, ?, ?)",
                    ((i, d["title"], d["body"]) for i, d in enumerate(docs)))
    con.commit()
    res["build_s"] = time.perf_counter() - t
    res["rss_mb"] = rss_mb()
    sql = "SELECT rowid FROM t WHERE t MATCH ? ORDER BY bm25(t, 10.0, 1.0) LIMIT 10"
    syntax = {"term": '"{0}"', "or": '"{0}" OR "{1}"', "and": '"{0}" AND "{1}"',
              "not": '"{0}" NOT "{1}"', "prefix": '"{0}" *'}

    def run(q):
        if q[0] not in syntax:
            return None
        return con.execute(sql, (syntax[q[0]].format(*q[1]),)).fetchall()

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
    # The size peer of a search index: contentless, detail=full.
    c3 = fts5_connect()
    c3.execute("CREATE VIRTUAL TABLE t USING fts5(title, body, content='', detail=full, "
               "tokenize='porter unicode61')")
    c3.executemany("INSERT INTO t(rowid, title, body) VALUES (?, ?, ?)",
                   ((i, d["title"], d["body"]) for i, d in enumerate(docs)))
    c3.commit()
    res["size_bytes"] = len(c3.serialize())
    c3.close()
    res["queries"] = timed_queries(run, queries)
    return res


# --- Xapian ---------------------------------------------------------------

def run_xapian(docs, queries):
    sys.path.append("/usr/lib/python3/dist-packages")
    import xapian
    res = {}
    path = tempfile.mkdtemp(prefix="tesk-xapian-")
    try:
        t = time.perf_counter()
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
        res["build_s"] = time.perf_counter() - t
        res["rss_mb"] = rss_mb()
        res["size_bytes"] = sum(os.path.getsize(os.path.join(path, f)) for f in os.listdir(path))
        qp = xapian.QueryParser()
        qp.set_stemmer(xapian.Stem("english"))
        qp.set_stemming_strategy(xapian.QueryParser.STEM_SOME)
        qp.set_database(db)
        flags = (xapian.QueryParser.FLAG_DEFAULT | xapian.QueryParser.FLAG_WILDCARD
                 | xapian.QueryParser.FLAG_LOVEHATE)
        enquire = xapian.Enquire(db)
        syntax = {"term": "{0}", "or": "{0} {1}", "and": "+{0} +{1}", "not": "{0} -{1}",
                  "prefix": "{0}*"}

        def run(q):
            if q[0] not in syntax:
                return None
            enquire.set_query(qp.parse_query(syntax[q[0]].format(*q[1]), flags))
            return [m.docid for m in enquire.get_mset(0, 10)]

        for word in queries["checks"]:
            check(word, docs[run(("term", [word]))[0] - 1]["title"])
        res["queries"] = timed_queries(run, queries)
        db.close()
    finally:
        shutil.rmtree(path, ignore_errors=True)
    return res


ENGINES = {"tesk": run_tesk, "fts5": run_fts5, "xapian": run_xapian}


def child(engine, limit, query_file, out_file):
    docs = load_slice(limit)
    with open(query_file) as f:
        queries = json.load(f)
    res = ENGINES[engine](docs, queries)
    res["docs"] = len(docs)
    res["text_mb"] = gcide.text_bytes(docs) / 1e6
    with open(out_file, "w") as f:
        json.dump(res, f)


def fmt(v, unit=""):
    if v is None:
        return "n/a"
    if isinstance(v, float):
        return f"{v:,.3f}{unit}" if v < 10 else f"{v:,.1f}{unit}"
    return f"{v:,}{unit}"


def ratio(a, b):
    return "n/a" if a is None or b is None or b == 0 else f"{a / b:.2f}"


def report(r):
    base = next(iter(r.values()))
    docs, mb = base["docs"], base["text_mb"]

    def val(engine, fn):
        try:
            return fn(r[engine])
        except (KeyError, TypeError, ZeroDivisionError):
            return None

    metrics = [
        ("build docs/s", lambda e: docs / e["build_s"]),
        ("build MB/s", lambda e: mb / e["build_s"]),
        ("peak RSS MB (build process)", lambda e: e["rss_mb"]),
        ("index size MB (FTS5: contentless detail=full)", lambda e: e["size_bytes"] / 1e6),
        ("index size MB without positions", lambda e: e["size_nopos_bytes"] / 1e6),
        ("serialize s (FTS5: serialize)", lambda e: e["to_bytes_s"]),
        ("load s (FTS5: deserialize)", lambda e: e["from_bytes_s"]),
    ]
    for cls in QUERY_CLASSES:
        for stat in ("mean", "p50", "p99"):
            metrics.append((f"{cls}: {stat} ms",
                            lambda e, c=cls, s=stat: e["queries"][c][s]))
    print(f"GCIDE: {docs:,} documents, {mb:.1f} MB of field text. "
          "tesk returns every hit as Result objects; FTS5 and Xapian their top 10.")
    head = ("metric", "tesk", "FTS5", "tesk/FTS5", "Xapian", "tesk/Xapian")
    table = [head]
    for name, fn in metrics:
        t, f, x = val("tesk", fn), val("fts5", fn), val("xapian", fn)
        table.append((name, fmt(t), fmt(f), ratio(t, f), fmt(x), ratio(t, x)))
    widths = [max(len(row[i]) for row in table) for i in range(len(head))]
    for i, row in enumerate(table):
        print("  ".join(cell.ljust(w) if j == 0 else cell.rjust(w)
                        for j, (cell, w) in enumerate(zip(row, widths))))
        if i == 0:
            print("  ".join("-" * w for w in widths))
    rss = val("tesk", lambda e: e["rss_mb"])
    if rss is not None:
        print(f"peak RSS / corpus text: tesk {rss / mb:.2f}")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--quick", action="store_true", help="a 10,000-document slice")
    ap.add_argument("--engines", default="tesk,fts5,xapian")
    ap.add_argument("--child", nargs=4, help=argparse.SUPPRESS)
    args = ap.parse_args()
    if args.child:
        engine, limit, qfile, ofile = args.child
        child(engine, None if limit == "all" else int(limit), qfile, ofile)
        return
    limit = QUICK_LIMIT if args.quick else None
    docs = load_slice(limit)
    queries = make_queries(docs, QUICK_QUERIES_PER_CLASS if args.quick else QUERIES_PER_CLASS)
    del docs
    results = {}
    with tempfile.TemporaryDirectory() as tmp:
        qfile = os.path.join(tmp, "queries.json")
        with open(qfile, "w") as f:
            json.dump(queries, f)
        for engine in args.engines.split(","):
            ofile = os.path.join(tmp, engine + ".json")
            print(f"running {engine} ...", file=sys.stderr, flush=True)
            subprocess.run([sys.executable, __file__, "--child", engine,
                            "all" if limit is None else str(limit), qfile, ofile], check=True)
            with open(ofile) as f:
                results[engine] = json.load(f)
    report(results)


if __name__ == "__main__":
    main()
