"""Cost of hostile queries: time and peak memory of queries built to be slow.

    python3 bench/hostile_queries.py            # every group but the GCIDE ones
    python3 bench/hostile_queries.py --gcide    # also the groups on GCIDE
    python3 bench/hostile_queries.py --gcide-only   # only the groups on GCIDE
    python3 bench/hostile_queries.py --only ja-one,runs   # these groups only
    python3 bench/hostile_queries.py --list     # the groups and what they hold
    python3 bench/hostile_queries.py --timeout 30   # give up on a row after 30 s
    python3 bench/hostile_queries.py --python VENV_A --python VENV_B --only NAME
                                                # side by side under two builds

The rows come in groups, each with the index it needs, built when the group
runs and dropped after it; every index is printed with the resident memory
its building kept (its in-memory size), which a query's peak should stay
below. The "synthetic" group holds 20,000 documents of 50 words drawn from
5,000 random words (and a Chinese one as many two-character Han words); three
more hold the same 200 small documents (text in one field) under 100, 1,000
and 10,000 declared fields. The "gcide" group's index holds GCIDE (dict-gcide)
plus one document per word of /usr/share/dict/american-english (wamerican);
"gcide-field" holds GCIDE alone with one more declared field that holds
nothing, and "gcide-real" GCIDE alone. The other groups build small indexes
of their own, each shaped so that one loop of the search does far more work
than the query's size suggests; every query is at most 100 KB, but for the
single terms of 1 MB. The "gcide-real" and "paragraphs" groups are real
queries, which must be answered: their rows show a digest of the hits (refs,
scores to the bit, matches and terms, in order), so that runs on two builds
compare. Every random choice is seeded, so runs ask the same queries.

Later groups hold steps whose work grows with something their query does not
show: "positions" (a word repeated over documents of long runs of it),
"zh-phrase" and "zh-cached" (Han phrases that walk the same starts again),
"ar-word", "long-words" and "many-codes" (a 1 MB word under one code or a
list of codes, searched and indexed), and on GCIDE "gcide-long" (100 long
documents), "gcide-tr" (under "tr,en"), "gcide-stars" (the memory of '* *'
beyond its results), "gcide-suffix" (many "*tion" wildcards) and
"gcide-records" (wildcards that record many matches: '*I* *I*^2 *İ* *İ*^2'
and '*I*' under "tr,en", '* *^2 *^3 *^4', '*e*' on 20,000 entries; each with
a digest). "catalogues" is real text: an index of the translated messages
of the installed gettext catalogues (ja, zh_CN; read at run time, none
committed), searched with pasted windows of the same text, each with a
digest, and a count of the windows answered and refused.

The last groups meter memory: "gcide-none" ('* -*' on GCIDE), "common-none"
(200,000 documents, every one prohibited), "han-run" (a 1 MB random Han run,
searched with itself, under zh, ja, ko and a list of 8 codes), "zh-fields" (a
100 KB Han run in 40 fields of one document, 30 of two, one of sixty),
"small-after-big" (4,000 rare terms after a term of every document),
"see-tr" ("see " repeated under "tr,en") and "gcide-windows" (windows of
GCIDE's own text under "tr,en" and "en-snowball", operators escaped with a
backslash or blanked, each with a digest), "ja-messages" (one document per
Japanese catalogue message, searched with 20 escaped windows of 3,000 to
5,000 characters of the same text under "ja" and 12 of them under a list of
8 codes, each with a digest, and a count of those answered and refused),
"star-memory" ('*' and 'w*' on one document of 8,192, 8,193 and 100,000
distinct words; a 7,000-letter ~6999 on one of ten 100-letter words),
"gcide-star-mem" ('*' on the first 700 GCIDE entries and on 19,287
headwords, '+* sea' on all of it), "zh-field-runs" (an 85 KB word of runs
'甲乙X' joined by 'a', on one document of 40 and 60 fields of 200 such
words) and "listing" (the walks that list terms: 'xy*' on one random word
of 16,386 to 300,000 letters; 'whal* wh*', '-bbbbab*', '*hale' and '*' on 27
documents, 18 of long words of 'a' and 'b'; '*', '+* word' and 'willio *' on
one document of 100,000 dictionary words (wamerican); '*ヵ', '-呻唭*' and
'*with' on four runs of Han, Thai and kana under "th"; a 100,000-letter
'+word~N' on the long words under "tr,en"). Their rows show the memory
beyond the results (the peak above the start, less what the results still
hold once the freed heap is handed back) beside its bound: twice the
index's in-memory size, or 300 bytes a query character where that is more,
and 1 MiB at least; "OVER" marks a row past it.

Four groups price what a clause repeated or restricted costs. "gcide-kept"
asks GCIDE for '1913' (in 9 entries of 10) beside 2,500 and 3,800 x
'one^b' (in 1 of 8), each 'one' under a boost of its own (1.0000, 1.0001,
...), for '+1913' beside the 3,800, and for the 3,800 on GCIDE added twice
(252,480 documents, each entry again under a ref of its own); "ja-kept"
asks the same of the Japanese messages with 'の' and 'ませ'; "field-stars"
asks 'f000:* ... f149:*' and the same over all 200 fields of 2,000
documents of 1,500 words drawn from 60,000, each document's in the field of
its number; all with a digest. "query-memory" meters, as the groups above
do, a query of 50,000 distinct one-character Han and Hangul words on one
document, on an index of those words, and beside '*' + 'a*' x 128 on an
index that adds 2,000 words of 300 letters, nine in ten 'a', whose walk
runs out of trie cells.

Each query runs once, in a child process of its own (forked after the index
is built), after a warm-up on a small query; memory is the peak resident size
during the search minus the resident size before it (Linux: the peak is reset
through /proc/self/clear_refs). A row that runs past the timeout is killed
and shown as "> N s". Every figure is checked against a result (a hit count,
or "refused" for a query the search turns down with QueryError) so that a
fast wrong answer shows.

With --python given twice (an interpreter, or a virtual environment's
directory), this script runs each group chosen under the first and then
under the second, one process each (pinning it with taskset pins both), and
prints each row of the two one under the other, marked A and B.
"""

import argparse
import ctypes
import hashlib
import itertools
import os
import random
import re
import select
import signal
import subprocess
import sys
import time
import traceback

try:
    import tesk
except ImportError:
    # Side by side (--python), the rows run under the interpreters named.
    if not any(a.startswith("--python") for a in sys.argv[1:]):
        raise

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))


def _status_kb(field):
    with open("/proc/self/status") as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return 0


def _trim():
    """Hands freed heap memory back to the system, so that a peak is this query's own."""
    try:
        ctypes.CDLL("libc.so.6").malloc_trim(0)
    except OSError:
        pass


def measure(index, query):
    """(seconds, MB of peak memory above the start, hit count or "refused")."""
    return measure_call(lambda: len(index.search(query)))


def measure_call(call, beyond=False):
    """(seconds, MB of peak memory above the start, what `call` returned).
    With `beyond`, the memory is what the peak held beyond what `call`
    returned: the results are kept while the freed heap goes back to the
    system, so that the resident size then is the start plus the results."""
    _trim()
    try:
        with open("/proc/self/clear_refs", "w") as f:
            f.write("5")
    except OSError:
        pass
    before = _status_kb("VmRSS")
    start = time.perf_counter()
    try:
        result = call()
    except tesk.QueryError:
        result = "refused"
    seconds = time.perf_counter() - start
    peak = _status_kb("VmHWM")
    results = 0
    if beyond:
        _trim()
        results = max(0, _status_kb("VmRSS") - before)
    return seconds, max(0, peak - before - results) / 1024, result


def measure_beyond(call):
    """measure_call(call, beyond=True)."""
    return measure_call(call, beyond=True)


def in_child(call, then=None, measure=measure_call):
    """measure(call) in a forked child: (seconds, MB, result), or None
    when it ran past TIMEOUT and was killed. `then`, if given, makes the
    result shown from what `call` returned, after the measure."""
    read_end, write_end = os.pipe()
    pid = os.fork()
    if pid == 0:
        os.close(read_end)
        try:
            seconds, mb, result = measure(call)
            if then is not None and result != "refused":
                result = then(result)
            os.write(write_end, repr((seconds, mb, result)).encode())
        finally:
            os._exit(0)
    os.close(write_end)
    ready, _, _ = select.select([read_end], [], [], TIMEOUT)
    if not ready:
        os.kill(pid, signal.SIGKILL)
        os.waitpid(pid, 0)
        os.close(read_end)
        return None
    data = b""
    while chunk := os.read(read_end, 4096):
        data += chunk
    os.close(read_end)
    os.waitpid(pid, 0)
    return eval(data.decode())


def synthetic_index():
    rng = random.Random(20261215)
    letters = "abcdefghijklmnopqrstuvwxyz"
    vocabulary = set()
    while len(vocabulary) < 5000:
        vocabulary.add("".join(rng.choice(letters) for _ in range(rng.randint(5, 9))))
    vocabulary = sorted(vocabulary)
    builder = tesk.IndexBuilder("en")
    builder.field("body")
    builder.add_many({"id": f"d{i}", "body": " ".join(rng.choices(vocabulary, k=50))}
                     for i in range(20000))
    return builder.build(), vocabulary, rng


def chinese_index(rng):
    """20,000 documents of 50 two-character Han words drawn from 5,000."""
    han = [chr(c) for c in range(0x4E00, 0x4E00 + 3000)]
    vocabulary = set()
    while len(vocabulary) < 5000:
        vocabulary.add(rng.choice(han) + rng.choice(han))
    vocabulary = sorted(vocabulary)
    builder = tesk.IndexBuilder("zh")
    builder.field("body")
    builder.add_many({"id": f"z{i}", "body": " ".join(rng.choices(vocabulary, k=50))}
                     for i in range(20000))
    return builder.build(), vocabulary


def large_index():
    import gcide

    docs = gcide.load_documents()
    with open("/usr/share/dict/american-english", encoding="utf-8") as f:
        words = [w.strip() for w in f if w.strip()]
    docs += [{"id": f"w:{w}", "title": w, "body": w} for w in words]
    builder = tesk.IndexBuilder("en")
    builder.field("title", 10.0)
    builder.field("body")
    builder.add_many(docs)
    return builder.build(), words


WIDTH = 58  # of a row's label


def show(label, measured):
    if measured is None:
        print(f"  {label:<{WIDTH}} {'> ' + str(TIMEOUT):>9} s", flush=True)
        return float("inf"), float("inf")
    seconds, mb, result = measured
    print(f"  {label:<{WIDTH}} {seconds:9.3f} s {mb:9.1f} MB {result_text(result)}", flush=True)
    return seconds, mb


def result_text(result):
    """A hit count (with a digest, for a tuple) or "refused", as a row shows it."""
    if isinstance(result, int):
        return f"{result:9d} hits"
    if isinstance(result, tuple):
        return f"{result[0]:9d} hits {result[1]}"
    return f"{result:>9}"


def row(label, index, query):
    return show(label, in_child(lambda: len(index.search(query))))


def digest(hits):
    """The refs, scores to the bit, matches and terms of `hits`, in order."""
    h = hashlib.sha256()
    for r in hits:
        matches = sorted((t, sorted(f.items())) for t, f in r.matches.items())
        h.update(repr((r.ref, r.score.hex(), matches, r.terms)).encode())
    return h.hexdigest()[:16]


def digest_row(label, index, query):
    """A row of a real query: the hit count and the digest of the hits,
    taken outside the time (reading every match costs more than some searches)."""
    return show(label, in_child(lambda: index.search(query),
                                lambda hits: (len(hits), digest(hits))))


def memory_bound(index_mb, query):
    """The memory a search may hold beyond its results, in MB: twice the
    index's in-memory size, or 300 bytes a query character where that is
    more, and 1 MiB at least."""
    return max(2 * index_mb, 300 * len(query) / MB, 1.0)


def bounded_row(label, index, index_mb, query, digested=False):
    """A row with the memory beyond the results beside its bound, marked
    "OVER" past it; `digested` adds the hits' digest. Returns what in_child
    returned, and whether the memory went past the bound."""
    if digested:
        measured = in_child(lambda: index.search(query),
                            lambda hits: (len(hits), digest(hits)), measure_beyond)
    else:
        measured = in_child(lambda: index.search(query), len, measure_beyond)
    bound = memory_bound(index_mb, query)
    if measured is None:
        print(f"  {label:<{WIDTH}} {'> ' + str(TIMEOUT):>9} s {'':>12} {bound:9.1f} MB bound",
              flush=True)
        return measured, False
    seconds, mb, result = measured
    over = mb > bound
    print(f"  {label:<{WIDTH}} {seconds:9.3f} s {mb:9.1f} MB {bound:9.1f} MB bound "
          f"{'OVER' if over else '    '} {result_text(result)}", flush=True)
    return measured, over


def built(label, build):
    """build() (an index, or a tuple that starts with one), printed with the
    resident memory its building kept."""
    return built_sized(label, build)[0]


def built_sized(label, build):
    """built(label, build) and the resident memory its building kept, in MB:
    the index's in-memory size."""
    _trim()
    resident = _status_kb("VmRSS")
    made = build()
    _trim()
    resident = (_status_kb("VmRSS") - resident) / 1024
    index = made[0] if isinstance(made, tuple) else made
    print(f"{label}: {index}, about {resident:.1f} MB resident", flush=True)
    return made, resident


def one_document(language, text):
    builder = tesk.IndexBuilder(language)
    builder.field("body")
    builder.add({"id": "d0", "body": text})
    return builder.build()


def documents(language, texts, fields=("body",)):
    """One document per text, in `fields[0]`, with the other fields declared."""
    builder = tesk.IndexBuilder(language)
    for name in fields:
        builder.field(name)
    builder.add_many({"id": f"d{i}", fields[0]: text} for i, text in enumerate(texts))
    return builder.build()


def best_of(call, times=5):
    """The fastest of a few runs of `call`, for calls of milliseconds."""
    return min((measure_call(call) for _ in range(times)), key=lambda m: m[0])


def ratio(label, a, b):
    print(f"  {label:<{WIDTH}} {a / b if b else float('inf'):9.1f} x")


def many_fields_index(vocabulary, rng, fields):
    """200 small documents with their text in "body", beside fields - 1 more."""
    builder = tesk.IndexBuilder("en")
    builder.field("body")
    for i in range(1, fields):
        builder.field(f"f{i}")
    builder.add_many({"id": f"m{i}", "body": " ".join(rng.choices(vocabulary, k=20))}
                     for i in range(200))
    return builder.build()


def many_fields_rows(vocabulary):
    words = " ".join(random.Random(5).choices(vocabulary, k=1000))
    cost = {}
    for fields in (100, 1000, 10000):
        index = built(f"{fields:,} fields",
                      lambda: many_fields_index(vocabulary, random.Random(3), fields))
        cost[fields] = {
            "1,000 words": best_of(lambda: len(index.search(words))),
            "'* *'": best_of(lambda: len(index.search("* *"))),
            "to_bytes": best_of(lambda: len(index.to_bytes())),
        }
        for what, measured in cost[fields].items():
            show(f"{fields:,} fields, {what}", measured)
    for what in cost[100]:
        ratio(f"{what}, 10,000 / 100 fields (target <= 2)",
              cost[10000][what][0], cost[100][what][0])


def repeat_to(piece, size):
    """`piece` repeated, space-separated, to at most `size` bytes."""
    return " ".join([piece] * ((size + 1) // (len(piece) + 1)))


def words_to(words, rng, size, suffix=""):
    """Random words, each with `suffix`, space-separated, to about `size` bytes."""
    out, total = [], 0
    while total < size:
        w = rng.choice(words) + suffix
        out.append(w)
        total += len(w) + 1
    return " ".join(out)


def mix_to(words, rng, size):
    """A mix of required, prohibited, field-restricted and fuzzy clauses."""
    letters = "abcdefghijklmnopqrstuvwxyz"
    shapes = [lambda: "+" + rng.choice(letters) + "*",
              lambda: "-" + rng.choice(letters) + "*",
              lambda: "title:" + rng.choice(letters) + "*^2",
              lambda: rng.choice(words) + "~2"]
    out, total = [], 0
    while total < size:
        clause = rng.choice(shapes)()
        out.append(clause)
        total += len(clause) + 1
    return " ".join(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--gcide", action="store_true", help="also the groups on GCIDE")
    parser.add_argument("--gcide-only", action="store_true", help="only the groups on GCIDE")
    parser.add_argument("--only", metavar="NAME[,NAME]",
                        help="only these groups, in this order (see --list)")
    parser.add_argument("--list", action="store_true", help="list the groups and stop")
    parser.add_argument("--timeout", type=float, default=None,
                        help="seconds after which a row is killed and shown as '> N s'")
    parser.add_argument("--python", action="append", metavar="PYTHON",
                        help="twice: run each group under the first interpreter (or "
                             "virtual environment) and then the second, rows side by side")
    args = parser.parse_args()
    global TIMEOUT
    TIMEOUT = args.timeout

    if args.list:
        for name, (rows, on_gcide) in GROUPS.items():
            doc = rows.__doc__.strip().splitlines()[0]
            print(f"{name:<15} {'(GCIDE) ' if on_gcide else ''}{doc}")
        return
    if args.only:
        names = args.only.split(",")
        unknown = [n for n in names if n not in GROUPS]
        if unknown:
            parser.error(f"no group {', '.join(unknown)}; --list shows them")
    else:
        names = [n for n, (_, on_gcide) in GROUPS.items()
                 if ((args.gcide or args.gcide_only) if on_gcide else not args.gcide_only)]
    if args.python:
        if len(args.python) != 2:
            parser.error("--python takes two interpreters, given once each")
        sys.exit(1 if side_by_side(args.python, names, args.timeout) else 0)
    failed = 0
    for name in names:
        print(f"== {name}", flush=True)
        failed += in_process(GROUPS[name][0]) != 0
    sys.exit(1 if failed else 0)


# A row as show() and bounded_row() print it: label, seconds, the rest.
ROW = re.compile(r"^  (.*?) +(\d+\.\d{3}|> [\d.]+) s(.*)$")


def side_by_side(pythons, names, timeout):
    """Each group run by this script under each interpreter in turn, the
    same rows of the two printed one under the other as A and B. Returns
    how many runs failed."""
    pythons = [os.path.join(p, "bin", "python") if os.path.isdir(p) else p for p in pythons]
    for mark, python in zip("AB", pythons):
        where = subprocess.run([python, "-c", "import tesk; print(tesk.__file__)"],
                               capture_output=True, text=True)
        print(f"{mark}: {python}, tesk from {where.stdout.strip() or where.stderr.strip()}",
              flush=True)
    failed = 0
    for name in names:
        print(f"== {name}", flush=True)
        outputs = []
        for python in pythons:
            command = [python, os.path.abspath(__file__), "--only", name]
            if timeout is not None:
                command += ["--timeout", str(timeout)]
            run = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                 text=True)
            failed += run.returncode != 0
            outputs.append([line for line in run.stdout.splitlines() if line != f"== {name}"])
        for a, b in itertools.zip_longest(*outputs, fillvalue=""):
            rows = ROW.match(a), ROW.match(b)
            if all(rows) and rows[0][1] == rows[1][1]:
                for mark, (label, seconds, rest) in zip("AB", (m.groups() for m in rows)):
                    print(f"  {label if mark == 'A' else '':<{WIDTH}} {mark} {seconds:>9} s{rest}")
            else:
                print(f"A {a}\nB {b}")
        sys.stdout.flush()
    return failed


def in_process(rows):
    """rows() in a forked child: each group builds on a heap that no earlier
    group has left freed memory in, so that an index's resident size is its own."""
    pid = os.fork()
    if pid == 0:
        code = 0
        try:
            rows()
        except BaseException:
            traceback.print_exc()
            code = 1
        finally:
            sys.stdout.flush()
            sys.stderr.flush()
            os._exit(code)
    _, status = os.waitpid(pid, 0)
    return os.waitstatus_to_exitcode(status)


def synthetic_group():
    """Random words, stars, ~2 and Han terms on 20,000 documents; many fields."""
    synthetic_rows(*built("synthetic index", synthetic_index))


def synthetic_rows(index, vocabulary, rng):
    measure(index, vocabulary[0])
    times = {}
    for n in (500, 1000, 2000, 4000, 8000):
        times[n] = row(f"{n} random words", index, " ".join(rng.choices(vocabulary, k=n)))[0]
    ratio("2,000 words / 500 words (target <= 6)", times[2000], times[500])
    stars = {}
    for n in (1, 4, 16, 64):
        stars[n] = row(f"{n} x '*'", index, " ".join(["*"] * n))
    ratio("16 stars / 1 star, time (target <= 24)", stars[16][0], stars[1][0])
    ratio("16 stars / 1 star, memory (target <= 3)", stars[16][1], max(stars[1][1], 1e-9))
    one = row("1 x word~2", index, rng.choice(vocabulary) + "~2")[0]
    many = row("200 x word~2", index, " ".join(w + "~2" for w in rng.choices(vocabulary, k=200)))[0]
    ratio("200 fuzzy / 1 fuzzy (target <= 300)", many, one)
    row("one word x 4,000", index, " ".join([vocabulary[7]] * 4000))
    row("20-letter term ~99", index, "".join(rng.choice("abcdefghij") for _ in range(20)) + "~99")
    zh, han_words = built("zh index", lambda: chinese_index(rng))
    row("zh index, 3,333 two-character Han terms", zh, " ".join(rng.choices(han_words, k=3333)))
    han_run = ""
    while len((han_run + han_words[0]).encode()) <= 96 * 1024:
        han_run += rng.choice(han_words)
    row("zh index, one 96 KB Han run of indexed words", zh, han_run)
    many_fields_rows(vocabulary)


def gcide_rows():
    """GCIDE + wamerican: many words, wildcards, ~N, stars, '-*', 1 MB terms."""
    rng = random.Random(20261216)  # its own, so that --gcide-only asks the same
    _trim()
    resident = _status_kb("VmRSS")
    big, words = large_index()
    _trim()
    resident = (_status_kb("VmRSS") - resident) / 1024
    print(f"GCIDE + wamerican: {big}, about {resident:.0f} MB resident")
    measure(big, "whale")
    lower = [w for w in words if w.isalpha() and w.islower()]
    row("10,000 random words (target < 2 s)", big, " ".join(rng.choices(lower, k=10000)))
    row("1,000 x word~2 (target < 2 s)", big, " ".join(w + "~2" for w in rng.choices(lower, k=1000)))
    row("200 single-letter wildcards (target < 2 s)", big,
        " ".join(rng.choice("abcdefghijklmnopqrstuvwxyz") + "*" for _ in range(200)))
    row("64 x '*'", big, " ".join(["*"] * 64))
    row("10,000-letter term, largest distance", big,
        "".join(rng.choice("abcdefghijklmnopqrstuvwxyz") for _ in range(10000)) + "~9999")
    row("256 x '*'", big, " ".join(["*"] * 256))
    row("'a*' x 4,096", big, " ".join(["a*"] * 4096))
    row("100 KB of word~2", big, words_to(lower, rng, 100 * 1024, "~2"))
    row("100 KB mix of +a* -b* title:c*^2 d~2", big, mix_to(lower, rng, 100 * 1024))
    row("'-*' x 2,000", big, " ".join(["-*"] * 2000))
    row("100 KB of '-*'", big, repeat_to("-*", 100 * 1024))
    row("'whale -* -* ...', 100 KB", big, "whale " + repeat_to("-*", 100 * 1024 - 6))
    row("1 MB term ~18446744073709551615", big,
        "".join(rng.choice("abcdefghijklmnopqrstuvwxyz") for _ in range(1 << 20))
        + "~18446744073709551615")


KB = 1024
MB = 1024 * KB


def ja_one_rows():
    """One document of 10,000 x "あ": one bigram at every position."""
    index = built("ja, one document of 10,000 x 'あ'", lambda: one_document("ja", "あ" * 10000))
    measure(index, "あい")
    row("'あ' x 12,001, one term (35 KB)", index, "あ" * 12001)


def zh_repeat_rows():
    """10 documents of "北京大学" x 200,000, with positions and without."""
    index = built("zh, 10 documents of '北京大学' x 200,000",
                  lambda: documents("zh", ["北京大学" * 200000] * 10))
    measure(index, "北京")
    row("'北京大学' x 100, one term (1.2 KB)", index, "北京大学" * 100)
    bare = built("the same without positions",
                 lambda: tesk.Index.from_bytes(index.to_bytes(positions=False)))
    measure(bare, "北京")
    row("the same query, index without positions", bare, "北京大学" * 100)


def ja_runs_rows():
    """20 documents of "ああい" x 30,000, searched for one long run of "あ"."""
    index = built("ja, 20 documents of 'ああい' x 30,000",
                  lambda: documents("ja", ["ああい" * 30000] * 20))
    measure(index, "あい")
    row("'あ' x 1,001, one term (3 KB)", index, "あ" * 1001)


def ja_cache_rows():
    """30 short documents, one clause of many short runs: the phrase cache."""
    rng = random.Random(20261230)
    texts = [japanese_text(rng, rng.randint(20, 60)) + "あいうx" * rng.randint(1, 4)
             + japanese_text(rng, rng.randint(10, 30)) for _ in range(30)]
    index = built("ja, 30 short documents", lambda: documents("ja", texts))
    measure(index, "あい")
    runs = 100 * KB // len("あいうx".encode())
    row(f"'あいうx' x {runs:,}, one clause (100 KB)", index, "あいうx" * runs)


def field_walk_rows():
    """300,000 terms, one of them in "title": the walks of a field's terms."""
    words = distinct_words(random.Random(20261231), 300000, 7)
    texts = [" ".join(words[i:i + 100]) for i in range(1, len(words), 100)]

    def build():
        builder = tesk.IndexBuilder("en")
        builder.field("title")
        builder.field("body")
        builder.add({"id": "t", "title": words[0]})
        builder.add_many({"id": f"d{i}", "body": text} for i, text in enumerate(texts))
        return builder.build()

    index = built("en, 300,000 terms, one in 'title'", build)
    measure(index, words[1])
    row("'title:*' x 1,000 (8 KB)", index, " ".join(["title:*"] * 1000))
    row("'title:*' 'title:**' ... 'title:' + 38 stars (1 KB)", index,
        " ".join("title:" + "*" * n for n in range(1, 39)))


def allowed_rows():
    """1,000,000 documents of "common", the last with 20,000 terms found once."""
    rare = distinct_words(random.Random(20261232), 20000, 6)

    def build():
        builder = tesk.IndexBuilder("en")
        builder.field("body")
        builder.add_many({"id": f"d{i}", "body": "common"} for i in range(999999))
        builder.add({"id": "last", "body": "common " + " ".join(rare)})
        return builder.build()

    index = built("en, 1,000,000 documents", build)
    measure(index, "common")
    terms = (100 * KB - len("+common")) // (len(rare[0]) + 1)
    query = " ".join(rare[:terms])
    row(f"'+common' and {terms:,} terms found once (100 KB)", index, "+common " + query)
    row(f"'common' and the same {terms:,} terms", index, "common " + query)


def clause_text_rows():
    """One clause of many search-time terms: "xあ" repeated, no spaces."""
    index = built("en, one document", lambda: one_document("en", "x あ xあ"))
    measure(index, "x")
    for size in (50, 100):
        times = size * KB // len("xあ".encode())
        row(f"'xあ' x {times:,}, one clause ({size} KB)", index, "xあ" * times)


def foldings_rows():
    """One clause of 5,000 words joined by kana, over 100 documents of them."""
    rng = random.Random(20261233)
    words = sorted({"".join(rng.choice("abcdefghijklmnopqrstuvwxyz")
                            for _ in range(rng.randint(3, 7))) for _ in range(6000)})
    words = rng.sample(words, 5000)
    texts = []
    for _ in range(100):
        rng.shuffle(words)
        texts.append(" ".join(words))
    query = "あ".join(words)
    for language in ("tr,en", "en"):
        index = built(f"{language}, 100 documents of the same 5,000 words",
                      lambda: documents(language, texts))
        measure(index, words[0])
        row(f"{language}: 5,000 words joined by 'あ' ({len(query.encode()) // 1024} KB)",
            index, query)
        del index


def ab_trie_rows():
    """Every word over {a, b} of up to 18 letters (524,286), one long pattern."""
    words = ["".join(w) for n in range(1, 19) for w in itertools.product("ab", repeat=n)]
    random.Random(20261234).shuffle(words)
    texts = [" ".join(words[i:i + 256]) for i in range(0, len(words), 256)]
    index = built("en, every a/b word of up to 18 letters", lambda: documents("en", texts))
    measure(index, "abba")
    for n in (127, 128):
        row(f"'*' + 'a*' x {n}, one pattern of {n} letters", index, "*" + "a*" * n)


def gcide_index(extra_fields=(), language="en", docs=None):
    """GCIDE alone: its headword in "title" (boost 10), the entry in "body".
    `docs`, GCIDE's documents loaded beforehand, keeps what loading leaves
    on the heap out of the index's resident size."""
    import gcide

    builder = tesk.IndexBuilder(language)
    builder.field("title", 10.0)
    builder.field("body")
    for name in extra_fields:
        builder.field(name)
    builder.add_many(gcide.load_documents() if docs is None else docs)
    return builder.build()


def gcide_field_rows():
    """GCIDE with one more declared field, "f1", that holds nothing."""
    index = built("GCIDE + empty field 'f1'", lambda: gcide_index(["f1"]))
    measure(index, "whale")
    row("'f1:*' x 20,480 (100 KB)", index, " ".join(["f1:*"] * 20480))
    row("'f1:*^1 f1:*^2 ... f1:*^4999' (49 KB)", index,
        " ".join(f"f1:*^{n}" for n in range(1, 5000)))
    row("'f1:*~1 ... f1:*~70'", index, " ".join(f"f1:*~{n}" for n in range(1, 71)))
    row("'* * * * * * * *'", index, " ".join(["*"] * 8))
    row("'*a* *b* ... *z*'", index, " ".join(f"*{c}*" for c in "abcdefghijklmnopqrstuvwxyz"))


def han_term_rows():
    """One Han term of 1 MB: on the Chinese index, and on one document."""
    rng = random.Random(20261235)
    zh, han_words = built("zh, 20,000 documents of two-character Han words",
                          lambda: chinese_index(random.Random(20261236)))
    measure(zh, han_words[0])
    run = "".join(rng.choices(han_words, k=MB // len(han_words[0].encode())))
    row("zh index, one 1 MB Han run of indexed words", zh, run)
    del zh
    one = built("zh, one document", lambda: one_document("zh", "丁丁是一个名字"))
    measure(one, "丁丁")
    row("'丁' x 349,525, one term (1 MB)", one, "丁" * (MB // 3))


# The letters each language segments: (language, first, last) code points,
# of which those that are letters of the script are drawn.
SCRIPTS = [("zh", 0x4E00, 0x9FA5), ("ja", 0x3041, 0x3096), ("ko", 0xAC00, 0xD7A3),
           ("th", 0x0E01, 0x0E2E), ("lo", 0x0E81, 0x0EAE), ("km", 0x1780, 0x17A2),
           ("my", 0x1000, 0x1020), ("bo", 0x0F40, 0x0F6C)]


def runs_rows():
    """A run of one script's letters, no spaces, on a one-document index."""
    for language, first, last in SCRIPTS:
        letters = [chr(c) for c in range(first, last + 1) if chr(c).isalpha()]
        rng = random.Random(f"{language}20261237")
        index = built(f"{language}, one document",
                      lambda: one_document(language, "".join(rng.choices(letters, k=200))))
        measure(index, letters[0] + letters[1])
        for size, shown in ((50 * KB, "50 KB"), (100 * KB, "100 KB"), (MB, "1 MB")):
            run = "".join(rng.choices(letters, k=size // 3))
            row(f"{language}: one run of {len(run):,} letters ({shown})", index, run)
        del index


def gcide_real_rows():
    """Real queries on GCIDE alone: ordinary words, prefixes and ~2 words."""
    rng = random.Random(20261238)
    with open("/usr/share/dict/american-english", encoding="utf-8") as f:
        words = [w for w in (line.strip() for line in f) if w.isalpha() and w.islower()]
    index = built("GCIDE", gcide_index)
    measure(index, "whale")
    digest_row("1,000 ordinary words", index, " ".join(rng.choices(words, k=1000)))
    longer = [w for w in words if len(w) > 3]
    digest_row("100 prefix wildcards (3 letters + '*')", index,
               " ".join(w[:3] + "*" for w in rng.choices(longer, k=100)))
    digest_row("100 x word~2", index, " ".join(w + "~2" for w in rng.choices(words, k=100)))


def paragraphs_rows():
    """Pasted paragraphs, punctuation and all, on 4,000 documents of like text."""
    for language, text in (("zh", chinese_text), ("ja", japanese_text)):
        rng = random.Random(f"{language}20261239")
        texts = [text(rng, rng.randint(200, 600)) for _ in range(4000)]
        index = built(f"{language}, 4,000 documents of a few hundred characters",
                      lambda: documents(language, texts))
        del texts
        measure(index, text(rng, 10))
        for chars in (1000, 2000, 5000):
            digest_row(f"{language}: a pasted paragraph of {chars:,} characters", index,
                       text(rng, chars))
        del index


def distinct_words(rng, count, length):
    """`count` distinct words of consonants that no stemmer shortens."""
    letters = "bcdfghjkmnpqrtvwxz"
    words = set()
    while len(words) < count:
        words.add("".join(rng.choice(letters) for _ in range(length)))
    return sorted(words)


class Words:
    """Items drawn as a language uses its words: the k-th in 1 / (k + 2) of draws."""

    def __init__(self, items):
        self.items = items
        self.weights = list(itertools.accumulate(1 / (rank + 3) for rank in range(len(items))))

    def draw(self, rng, k):
        return "".join(rng.choices(self.items, cum_weights=self.weights, k=k))


# Common Han characters, most frequent first, then the rest of the block: the
# long tail of rare characters that makes most two-character terms rare, as
# in real text (with the common ones alone, nearly every pair is in every
# document).
_HAN = ("的一是不了在人有我他这个们中来上大为和国地到以说时要就出会可也你对生能而子那得于着下"
        "自之年过发后作里用道行所然家种事成方多经么去法学如都同现当没动面起看定天分还进好小部"
        "其些主样理心她本前开但因只从想实日军者意无力它与长把机十民第公此已工使情明性知全三又"
        "关点正业外将两高间由问很最重并物手应战向头文体政美相见被利什二等产或新己制身果加西斯"
        "月话合回特代内信表化老给世位次度门任常先海通教儿原东声提立及比员解水名真论处走义各入"
        "几口认条平系气题活尔更别打女变四神总何电数安少报才结反受目太量再感建务做接必场件计管"
        "期市直德资命山金指克许统区保至队形社便空决治展马科司五基眼书非则听白却界达光放强即像"
        "难且权思王象完设式色路记南品住告类求据程北边死张该交规万取拉格望觉术领共确传师观清今"
        "切院让识候带导争运笑飞风步改收根干造言联持组每济车亲极林服快办议往元英士证近失转夫令"
        "准布始怎呢存未远叫台单影具罗字爱击流备兵连调深商算质团集百需价花党华城石级整府离况亚"
        "请技际约示复病息究线似官火断精满支视消越器容照须九增研写称企八功吗包片史委乎查轻易早")
HAN = Words(_HAN + "".join(c for c in map(chr, range(0x4E00, 0x9FA6)) if c not in set(_HAN)))
HAN_STOPS = "，，，，。。、；"

# Common kanji, the hiragana of inflections and particles, and katakana.
_KANJI = ("日一国人年大十二本中長出三時行見月分後前生五間上東四今金九入学高円子外八六下来気小"
          "七山話女北午百書先名川千水半男西電校語土木聞食車何南万毎白天母火右読友左休父雨会同"
          "事自社発者地業方新場員立開手力問代明動京目通言理体田主題意不作用度強公持野以思家世"
          "多正安院心界教文元重近考画海売知道集別物使品計死特私始朝運終台広住無真有口少町料工"
          "建空急止送切転研足究楽起着店病質待試族銀早映親験英医仕去味写字答夜音注帰古歌買悪図"
          "週室歩風紙黒花春赤青館屋色走秋夏習駅洋旅服夕借曜飲肉貸堂鳥飯勉冬昼茶弟牛魚兄犬妹姉")
KANJI = Words(_KANJI)
HIRAGANA = Words(["の", "に", "は", "を", "た", "が", "で", "て", "と", "し", "な", "か", "も",
                  "ます", "です", "した", "して", "ない", "から", "まで", "こと", "もの", "よう",
                  "ため", "という", "られる", "れる", "ている", "ました", "では", "には", "との",
                  "さん", "など", "だけ", "より", "ので", "けれど", "それ", "これ", "あの", "この"])
KATAKANA = Words("アイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモラリルレロンー")


def chinese_text(rng, chars):
    """`chars` characters of Han text in clauses of 4 to 25 between stops."""
    out = []
    size = 0
    while size < chars:
        clause = HAN.draw(rng, rng.randint(4, 25))
        out.append(clause + rng.choice(HAN_STOPS))
        size += len(clause) + 1
    return "".join(out)[:chars - 1] + "。"


def japanese_text(rng, chars):
    """`chars` characters of kanji, hiragana and katakana in clauses of 4 to 25."""
    out = []
    size = 0
    while size < chars:
        clause = ""
        length = rng.randint(4, 25)
        while len(clause) < length:
            if rng.random() < 0.15:
                clause += KATAKANA.draw(rng, rng.randint(2, 5))
            else:
                clause += KANJI.draw(rng, rng.randint(1, 2))
            clause += HIRAGANA.draw(rng, 1)
        out.append(clause + rng.choice("、、、。"))
        size += len(clause) + 1
    return "".join(out)[:chars - 1] + "。"


# The characters of the query syntax, turned into spaces in pasted text.
OPERATORS = str.maketrans({c: " " for c in "+-:\\^~*"})


def positions_rows():
    """100 documents of "x " x 100,000: "x" repeated steps past every position."""
    texts = ["x " * 100000 + f"own{i}" for i in range(100)]
    index = built("en, 100 documents of 'x ' x 100,000", lambda: documents("en", texts))
    del texts
    measure(index, "own1")
    for n in (1000, 6000, 40000):
        query = " ".join(["x"] * n)
        row(f"'x' x {n:,} ({len(query) // KB} KB)", index, query)


def gcide_long_rows():
    """GCIDE cut into 100 long documents: a frequent word repeated, pasted text."""
    import gcide

    docs = gcide.load_documents()
    size = -(-len(docs) // 100)
    texts = ["\n".join(d["body"] for d in docs[i:i + size]) for i in range(0, len(docs), size)]
    index = built(f"en, GCIDE in {len(texts)} documents", lambda: documents("en", texts))
    del texts
    measure(index, "whale")
    row("'n' x 40,000 (80 KB)", index, " ".join(["n"] * 40000))
    start = random.Random(20261240).randrange(len(docs) // 2)
    pasted, total = [], 0
    for d in docs[start:]:
        pasted.append(d["body"])
        total += len(d["body"].encode()) + 1
        if total > 100 * KB:
            break
    del docs
    pasted = "\n".join(pasted).encode()[:100 * KB].decode(errors="ignore")
    digest_row("100 KB of pasted GCIDE text", index, pasted)
    digest_row("the same, '+-:\\^~*' turned into spaces", index,
               pasted.translate(OPERATORS))


def zh_phrase_rows():
    """300 and 330 documents of "甲乙" and "乙丙" runs, one clause of many phrases."""
    text = "甲乙" * 10000 + "乙丙" * 10002 + "甲乙"
    query = "。".join(["甲乙丙"] * 8333)
    for count in (300, 330):
        index = built(f"zh, {count} documents of '甲乙' x 10,000 + '乙丙' x 10,002",
                      lambda: documents("zh", [text] * count))
        measure(index, "丙丁")
        row(f"{count} documents: '。'.join(['甲乙丙'] x 8,333) (100 KB)", index, query)
        del index


def zh_cached_rows():
    """8,000 documents of "甲乙甲 x...x 甲乙甲": a constraint of repeated terms."""
    text = "甲乙甲 " + "x" * 33342 + " 甲乙甲"
    index = built("zh, 8,000 documents of '甲乙甲 ' + 'x' x 33,342 + ' 甲乙甲'",
                  lambda: documents("zh", [text] * 8000))
    measure(index, "丙丁")
    row("'甲乙' x 16,666 (100 KB)", index, "甲乙" * 16666)


def build_row(label, language, text):
    """The time and memory of building a one-document index of `text`."""
    show(label, in_child(lambda: one_document(language, text),
                         lambda index: f"{index.term_count} terms"))


def ar_word_rows():
    """One Arabic word of 1 MB: searched on two documents, and indexed."""
    word = "ه" * 500000
    index = built("ar, two documents", lambda: documents("ar", ["كتاب المكتبة", "الكاتب يكتب"]))
    measure(index, "كتاب")
    row("'ه' x 500,000, one word (1 MB)", index, word)
    build_row("ar: building one document of that word", "ar", word)


# A word of about 1 MB per code, in the letters its stemmer edits or folds.
LONG_WORDS = [("de", "ü" * 499999 + "a", "'ü' x 499,999 + 'a'"),
              ("es", "ka" + "á" * 499999, "'ka' + 'á' x 499,999"),
              ("ca", "ka" + "á" * 499999, "'ka' + 'á' x 499,999"),
              ("ca", "è" * 500000, "'è' x 500,000"),
              ("eo", "ka" + "é" * 499999, "'ka' + 'é' x 499,999"),
              ("sr", "ka" + "а" * 499999, "'ka' + Cyrillic 'а' x 499,999"),
              ("nl-porter", "ka" + "é" * 499999, "'ka' + 'é' x 499,999"),
              ("ar", "ه" * 500000, "'ه' x 500,000"),
              ("yi", "ו" * 500000, "'ו' x 500,000")]


def long_words_rows():
    """Tiny indexes under eight codes, a 1 MB word of each: searched and indexed."""
    for language, word, shown in LONG_WORDS:
        index = built(f"{language}, two short documents",
                      lambda: documents(language, [word[:20], word[:5] + " " + word[-5:]]))
        measure(index, word[:5])
        row(f"{language}: {shown}", index, word)
        build_row(f"{language}: building one document of that word", language, word)
        del index


def many_codes_rows():
    """A list of all codes and lists of 8: a 1 MB Han word, a 1 MB Latin one."""
    codes = tesk.languages()
    if len(codes) != 46:
        print(f"  note: tesk.languages() holds {len(codes)} codes, not 46")
    latin = "ka" + "á" * 499999
    for language, name in ((",".join(codes), f"all {len(codes)} codes"),
                           ("de,fr,es,ru,tr,en,zh,ja", "de,fr,es,ru,tr,en,zh,ja"),
                           ("ar,fa,hi,ta,th,ko,el,hy", "ar,fa,hi,ta,th,ko,el,hy")):
        index = built(f"{name}, one document",
                      lambda: one_document(language, "中文 Straße niño слово كتاب"))
        measure(index, "niño")
        row(f"{name}: '中' x 333,333 (1 MB)", index, "中" * 333333)
        row(f"{name}: 'ka' + 'á' x 499,999 (1 MB)", index, latin)
        del index


def gcide_stars_rows():
    """GCIDE: '* *' against '*', for the memory beyond the results."""
    index = built("GCIDE", gcide_index)
    measure(index, "whale")
    one = row("'*'", index, "*")
    two = row("'* *'", index, "* *")
    print(f"  {'* * beyond *':<{WIDTH}} {'':>11} {two[1] - one[1]:9.1f} MB", flush=True)


def gcide_tr_rows():
    """GCIDE under "tr,en": '*I*' clauses and a plain word repeated."""
    index = built("GCIDE under 'tr,en'", lambda: gcide_index(language="tr,en"))
    measure(index, "whale")
    for n in (12, 13):
        row(f"'*I*' x {n}", index, " ".join(["*I*"] * n))
    row("'see ' x 655", index, "see " * 655)


# Common English suffixes, for wildcards of the shape "*tion".
SUFFIXES = ["tion", "ness", "ing", "ed", "ly", "ment", "able", "ible", "ful", "less",
            "ous", "ive", "al", "er", "est", "ity", "ism", "ist", "ize", "ship",
            "hood", "dom", "ward", "wise", "ance", "ence", "ant", "ent", "ary", "ery",
            "ory", "ic", "ical", "ian", "ate", "en", "ify", "ure", "age", "ling",
            "let", "ette", "ess", "ee", "eer", "some", "like", "ation", "ition", "ings"]


def gcide_suffix_rows():
    """GCIDE: 15, 20, 30 and 100 suffix wildcards ("*tion", "*ness", ...)."""
    index = built("GCIDE", gcide_index)
    measure(index, "whale")
    for n in (15, 20, 30, 100):
        suffixes = list(itertools.islice(itertools.cycle(SUFFIXES), n))
        digest_row(f"{n} suffix wildcards ({len(set(suffixes))} distinct)", index,
                   " ".join("*" + s for s in suffixes))


CATALOGUES = [("ja", "/usr/share/locale/ja/LC_MESSAGES"),
              ("zh", "/usr/share/locale/zh_CN/LC_MESSAGES")]


def mo_translations(path):
    """The translations (msgstr) of a gettext .mo file, plural forms apart,
    without the header entry and empty strings."""
    import struct

    with open(path, "rb") as f:
        data = f.read()
    for order in "<>":
        if len(data) >= 20 and struct.unpack_from(order + "I", data)[0] == 0x950412de:
            break
    else:
        return []
    _, _, count, originals, translations = struct.unpack_from(order + "5I", data)
    out = []
    for i in range(count):
        original_length, _ = struct.unpack_from(order + "2I", data, originals + 8 * i)
        length, offset = struct.unpack_from(order + "2I", data, translations + 8 * i)
        if original_length == 0:
            continue
        text = data[offset:offset + length].decode("utf-8", errors="replace")
        out.extend(s for s in text.split("\0") if s)
    return out


def catalogues_rows():
    """Real Japanese and Chinese: the installed gettext catalogues, pasted windows."""
    for language, directory in CATALOGUES:
        if not os.path.isdir(directory):
            print(f"{language}: no {directory}, skipped", flush=True)
            continue
        messages = [m for name in sorted(os.listdir(directory)) if name.endswith(".mo")
                    for m in mo_translations(os.path.join(directory, name))]
        messages = messages[:12 * 4000]
        texts = ["\n".join(messages[i:i + 12]) for i in range(0, len(messages), 12)]
        text = "\n".join(messages)
        index = built(f"{language}, {len(texts):,} documents of 12 messages "
                      f"({len(text.encode()) / MB:.1f} MB)", lambda: documents(language, texts))
        del texts, messages
        measure(index, text[:2])
        for size, kind in ((5000, "spaces kept"), (5000, "no white space"),
                           (4000, "spaces kept")):
            answered = refused = other = 0
            for k in range(12):
                start = k * (len(text) - size) // 11
                query = text[start:start + size].translate(OPERATORS)
                if kind == "no white space":
                    query = "".join(query.split())
                measured = in_child(lambda: index.search(query),
                                    lambda hits: (len(hits), digest(hits)))
                show(f"{language}: {size:,} characters at {start:,}, {kind}", measured)
                if measured is None:
                    other += 1
                elif measured[2] == "refused":
                    refused += 1
                else:
                    answered += 1
            summary = f"{answered} answered, {refused} refused" + (
                f", {other} past the timeout" if other else "")
            print(f"  {language}: {size:,} characters, {kind}: {summary}", flush=True)
        del index


def gcide_none_rows():
    """GCIDE: '* -*', every document scored and every one prohibited."""
    import gcide

    docs = gcide.load_documents()
    index, index_mb = built_sized("GCIDE", lambda: gcide_index(docs=docs))
    del docs
    measure(index, "whale")
    bounded_row("'* -*'", index, index_mb, "* -*")


def common_none_rows():
    """200,000 documents of "common" and 50 of 100 words, searched '-common'."""
    rng = random.Random(20261242)
    words = distinct_words(rng, 100, 6)
    index, index_mb = built_sized(
        "en, 200,000 documents of 'common ' + 50 of 100 words",
        lambda: documents("en", ("common " + " ".join(rng.sample(words, 50))
                                 for _ in range(200000))))
    measure(index, words[0])
    bounded_row("'* -common'", index, index_mb, "* -common")
    query = " ".join(words) + " -common"
    bounded_row(f"the 100 words + ' -common' ({len(query.encode())} bytes)", index, index_mb,
                query)


def random_han(rng, chars):
    """`chars` Han characters drawn from the whole basic block."""
    return "".join(chr(rng.randint(0x4E00, 0x9FA5)) for _ in range(chars))


def han_run_rows():
    """One document of a 1 MB random Han run, searched with the run itself."""
    run = random_han(random.Random(20261243), MB // 3)
    for language in ("zh", "ja", "ko", "tr,en,zh,ja,ko,th,de,ru"):
        index, index_mb = built_sized(f"{language}, one document of {len(run):,} Han (1 MB)",
                                      lambda: one_document(language, run))
        measure(index, run[:2])
        bounded_row(f"{language}: the run itself", index, index_mb, run)
        del index


def zh_fields_rows():
    """A 100 KB Han run in 40 fields of one document, 30 of two, one of sixty."""
    run = random_han(random.Random(20261244), 100 * KB // 3)
    for count, fields in ((1, 40), (2, 30), (60, 1)):
        shape = (f"{count} document{'s' if count > 1 else ''} x "
                 f"{fields} field{'s' if fields > 1 else ''}")

        def build():
            builder = tesk.IndexBuilder("zh")
            names = [f"f{j}" for j in range(fields)]
            for name in names:
                builder.field(name)
            builder.add_many(dict({"id": f"d{i}"}, **{name: run for name in names})
                             for i in range(count))
            return builder.build()

        index, index_mb = built_sized(f"zh, {shape} of {len(run):,} Han (100 KB)", build)
        measure(index, run[:2])
        bounded_row(f"{shape}: the run itself", index, index_mb, run)
        del index


def small_after_big_rows():
    """200,000 documents of "common", 4,000 rare terms after it: the score list."""
    rng = random.Random(20261245)
    rare = distinct_words(rng, 20000, 7)
    index, index_mb = built_sized(
        "en, 200,000 documents of 'common' + one of 20,000 rare words",
        lambda: documents("en", (f"common {rare[i % len(rare)]}" for i in range(200000))))
    measure(index, rare[0])
    bounded_row("'common' + 4,000 rare terms (each in 10 documents)", index, index_mb,
                "common " + " ".join(rng.sample(rare, 4000)))


def see_tr_rows():
    """20,000 documents of "see it in" under "tr,en": "see " repeated."""
    index, index_mb = built_sized("tr,en, 20,000 documents of 'see it in'",
                                  lambda: documents("tr,en", ["see it in"] * 20000))
    measure(index, "it")
    for n in (150, 209, 300):
        bounded_row(f"'see ' x {n}", index, index_mb, "see " * n)


# Each character of the query syntax with a backslash before it.
ESCAPED = str.maketrans({c: "\\" + c for c in "+-:\\^~*"})


def gcide_windows_rows():
    """GCIDE under "tr,en" and "en-snowball": pasted windows of its own text."""
    import gcide

    docs = gcide.load_documents()
    text = "\n".join(d["body"] for d in docs)
    passage_start = random.Random(20261246).randrange(len(text) - 3416)
    for language in ("tr,en", "en-snowball"):
        index, index_mb = built_sized(f"GCIDE under '{language}'",
                                      lambda: gcide_index(language=language, docs=docs))
        measure(index, "whale")
        for size, count in ((5000, 24), (3000, 12)):
            for form, table in (("escaped", ESCAPED), ("blanked", OPERATORS)):
                answered = refused = late = over = 0
                for k in range(count):
                    start = k * (len(text) - size) // (count - 1)
                    query = text[start:start + size].translate(table)
                    measured, past = bounded_row(
                        f"{language}: {size:,} characters at {start:,}, {form}",
                        index, index_mb, query, digested=True)
                    over += past
                    if measured is None:
                        late += 1
                    elif measured[2] == "refused":
                        refused += 1
                    else:
                        answered += 1
                summary = f"{answered} answered, {refused} refused" + (
                    f", {late} past the timeout" if late else "") + (
                    f", {over} over the bound" if over else "")
                print(f"  {language}: {count} windows of {size:,} characters, {form}: "
                      f"{summary}", flush=True)
        if language == "tr,en":
            bounded_row(f"tr,en: a 3,416-character passage at {passage_start:,}, escaped",
                        index, index_mb,
                        text[passage_start:passage_start + 3416].translate(ESCAPED),
                        digested=True)
        del index


def gcide_records_rows():
    """GCIDE: wildcards that record many matches, under "tr,en" and "en"."""
    import gcide

    docs = gcide.load_documents()
    index = built("GCIDE under 'tr,en'", lambda: gcide_index(language="tr,en", docs=docs))
    measure(index, "whale")
    for query in ("*I* *I*^2 *İ* *İ*^2", "*I* *I*^2 *İ* *İ*^2 İ* I*", "*I*"):
        digest_row(f"tr,en: '{query}'", index, query)
    del index
    index = built("GCIDE", lambda: gcide_index(docs=docs))
    measure(index, "whale")
    digest_row("'* *^2 *^3 *^4'", index, "* *^2 *^3 *^4")
    del index
    index = built("the first 20,000 GCIDE entries", lambda: gcide_index(docs=docs[:20000]))
    del docs
    measure(index, "whale")
    digest_row("first 20,000 entries: '*e*'", index, "*e*")


def catalogue_messages():
    """The Japanese messages of the installed catalogues, blank ones left out,
    or None where none are installed."""
    directory = dict(CATALOGUES)["ja"]
    if not os.path.isdir(directory):
        return None
    return [m for name in sorted(os.listdir(directory)) if name.endswith(".mo")
            for m in mo_translations(os.path.join(directory, name)) if m.strip()]


def catalogue_messages_rows():
    """One document per Japanese catalogue message: 3,000 to 5,000-character windows."""
    messages = catalogue_messages()
    if messages is None:
        print(f"ja: no {dict(CATALOGUES)['ja']}, skipped", flush=True)
        return
    text = "\n".join(messages)
    rng = random.Random(20261247)
    windows = []
    for _ in range(20):
        size = rng.randint(3000, 5000)
        windows.append((rng.randrange(len(text) - size), size))
    # Escaped as a user's text should be: every word an optional clause, and
    # the words of one message share their bigrams with many others.
    for language, count in (("ja", 20), ("tr,en,zh,ja,ko,th,de,ru", 12)):
        index, index_mb = built_sized(
            f"{language}, {len(messages):,} documents of one message "
            f"({len(text.encode()) / MB:.1f} MB)", lambda: documents(language, messages))
        measure(index, text[:2])
        answered, refused, late, over = [], 0, 0, 0
        for start, size in windows[:count]:
            measured, past = bounded_row(f"{language}: {size:,} characters at {start:,}",
                                         index, index_mb,
                                         text[start:start + size].translate(ESCAPED),
                                         digested=True)
            over += past
            if measured is None:
                late += 1
            elif measured[2] == "refused":
                refused += 1
            else:
                answered.append(measured[0])
        summary = f"{len(answered)} answered, {refused} refused" + (
            f", {late} past the timeout" if late else "") + (
            f", {over} over the bound" if over else "")
        if answered:
            summary += f"; answered in {min(answered):.3f} to {max(answered):.3f} s"
        print(f"  {language}: {count} windows: {summary}", flush=True)
        del index


def star_memory_rows():
    """One document: '*' and 'w*' over many distinct words, a 7,000-letter ~6999."""
    for count in (8192, 8193, 100000):
        text = " ".join(f"w{i}" for i in range(count))
        index, index_mb = built_sized(f"en, one document of {count:,} words 'w0' ...",
                                      lambda: one_document("en", text))
        measure(index, "w1")
        for query in ("*", "w*") if count < 100000 else ("*",):
            bounded_row(f"{count:,} words: '{query}'", index, index_mb, query)
        del index
    # A long term within reach of every stored one walks the trie with its
    # edit-distance rows as deep as the longest term.
    rng = random.Random(20261248)
    index, index_mb = built_sized(
        "en, one document of ten 100-letter words",
        lambda: one_document("en", " ".join(
            "".join(rng.choice("abcdefghijklmnopqrstuvwxyz") for _ in range(100))
            for _ in range(10))))
    measure(index, "a")
    bounded_row("'z' x 7,000 + '~6999'", index, index_mb, "z" * 7000 + "~6999")


def gcide_star_memory_rows():
    """GCIDE: '*' on 700 entries and on 19,287 headwords, '+* sea' on all of it."""
    import gcide

    docs = gcide.load_documents()
    index, index_mb = built_sized("the first 700 GCIDE entries",
                                  lambda: gcide_index(docs=docs[:700]))
    measure(index, "whale")
    bounded_row("700 entries: '*'", index, index_mb, "*")
    del index
    # Each headword is its document's ref, so a headword that heads several
    # entries is one document.
    heads = [{"id": d["title"], "title": d["title"]}
             for d in random.Random(20261249).sample(docs, 19287)]
    index, index_mb = built_sized("19,287 GCIDE headwords, one document each",
                                  lambda: gcide_index(docs=heads))
    del heads
    measure(index, "whale")
    bounded_row("19,287 headwords: '*'", index, index_mb, "*")
    del index
    index, index_mb = built_sized("GCIDE", lambda: gcide_index(docs=docs))
    del docs
    measure(index, "whale")
    bounded_row("'+* sea'", index, index_mb, "+* sea")


def zh_field_runs_rows():
    """One document of 40 and 60 fields of 200 words '甲乙X', an 85 KB word of runs of them."""
    han = [chr(c) for c in range(0x4E01, 0x9FA6) if chr(c) not in "甲乙"]
    # Field j holds its own 200 words; the query cycles through the 4,000
    # words of the first 20 fields, so that every field meets many phrases.
    runs = ["甲乙" + x for x in han[:4000]]
    query = "a".join(itertools.islice(itertools.cycle(runs), (85 * KB + 1) // 10))
    for fields in (40, 60):
        def build():
            builder = tesk.IndexBuilder("zh")
            for j in range(fields):
                builder.field(f"f{j}")
            builder.add(dict({"id": "d0"}, **{
                f"f{j}": " ".join("甲乙" + x for x in han[200 * j:200 * (j + 1)])
                for j in range(fields)}))
            return builder.build()

        index, index_mb = built_sized(f"zh, one document of {fields} fields of 200 words", build)
        measure(index, "甲乙")
        bounded_row(f"{fields} fields: {query.count('a') + 1:,} runs joined by 'a' "
                    f"({len(query.encode()) / KB:.0f} KB)", index, index_mb, query)
        del index


def boosted(term, count):
    """`term` `count` times, each under a boost of its own: 'term^1.0000 term^1.0001 ...'."""
    return " ".join(f"{term}^1.{i:04d}" for i in range(count))


def kept_parts_rows(index, single, repeated):
    """`single` once (optional, then required) beside 2,500 and 3,800 x
    `repeated` under distinct boosts: every repeat is a clause of its own
    that reads the parts kept from the one list of `repeated`."""
    for presence, count in (("", 2500), ("", 3800), ("+", 3800)):
        query = f"{presence}{single} {boosted(repeated, count)}"
        digest_row(f"'{presence}{single}' + {count:,} x '{repeated}^b' "
                   f"({len(query.encode()) / KB:.1f} KB)", index, query)


def gcide_kept_rows():
    """GCIDE: '1913' + 2,500 and 3,800 x 'one^b' under distinct boosts; GCIDE twice."""
    import gcide

    docs = gcide.load_documents()
    # "1913" is in 9 entries of 10 (their source's year), "one" in 1 of 8:
    # the score list is that of "1913", the kept parts those of "one".
    index = built("GCIDE", lambda: gcide_index(docs=docs))
    measure(index, "whale")
    kept_parts_rows(index, "1913", "one")
    del index
    twice = docs + [dict(d, id=d["id"] + ":again") for d in docs]
    del docs
    index = built(f"GCIDE added twice ({len(twice):,} documents)",
                  lambda: gcide_index(docs=twice))
    del twice
    measure(index, "whale")
    digest_row("twice: '1913' + 3,800 x 'one^b'", index, f"1913 {boosted('one', 3800)}")


def ja_kept_rows():
    """Japanese catalogue messages: 'の' + 2,500 and 3,800 x 'ませ^b' under distinct boosts."""
    messages = catalogue_messages()
    if messages is None:
        print(f"ja: no {dict(CATALOGUES)['ja']}, skipped", flush=True)
        return
    # "の" is the most frequent term (a quarter of the messages) and "ませ" is
    # in a fifth: repeating the next ones, in a quarter too, would be refused
    # outright for postings, as GCIDE's "one" is not.
    index = built(f"ja, {len(messages):,} documents of one message",
                  lambda: documents("ja", messages))
    del messages
    measure(index, "の")
    kept_parts_rows(index, "の", "ませ")


def field_stars_rows():
    """200 fields x 2,000 documents, 60,000 terms: 'f000:* ... f149:*', all 200."""
    rng = random.Random(20261250)
    words = distinct_words(rng, 60000, 7)
    names = [f"f{j:03d}" for j in range(200)]

    def build():
        # Document i holds 1,500 words in field i mod 200, so that each
        # field holds some 13,000 of the 60,000 terms.
        builder = tesk.IndexBuilder("en")
        for name in names:
            builder.field(name)
        builder.add_many({"id": f"d{i}", names[i % 200]: " ".join(rng.choices(words, k=1500))}
                         for i in range(2000))
        return builder.build()

    index = built("en, 200 fields x 2,000 documents of 1,500 words", build)
    measure(index, words[0])
    for count in (150, 200):
        digest_row(f"'f000:* f001:* ... f{count - 1:03d}:*' ({count} fields)", index,
                   " ".join(f"{name}:*" for name in names[:count]))


def han_hangul_words(count):
    """`count` distinct one-character words, Han (the basic block, then
    extensions A and B) and Hangul syllables, in a seeded random order."""
    ranges = ((0x4E00, 0x9FA5), (0xAC00, 0xD7A3), (0x3400, 0x4DB5), (0x20000, 0x2A6D6))
    pool = [chr(c) for first, last in ranges for c in range(first, last + 1)]
    return random.Random(20261251).sample(pool, count)


def query_memory_rows():
    """50,000 distinct one-character Han and Hangul words: the parsed query's memory."""
    words = han_hangul_words(50000)
    query = " ".join(words)
    shown = f"the 50,000 words ({len(query.encode()) / KB:.0f} KB)"
    index, index_mb = built_sized("zh, one document", lambda: one_document("zh", "中文 한국어"))
    measure(index, "中文")
    bounded_row(f"one document: {shown}", index, index_mb, query, digested=True)
    del index
    texts = [" ".join(words[i:i + 100]) for i in range(0, len(words), 100)]
    index, index_mb = built_sized("zh, 500 documents of 100 of the words",
                                  lambda: documents("zh", texts))
    measure(index, words[0])
    bounded_row(f"the words' index: {shown}", index, index_mb, query, digested=True)
    del index
    # Long words mostly of "a": the wildcard's dense set of visited states
    # fits the memory left beside the words, and its walk then runs out of
    # trie cells.
    rng = random.Random(20261252)
    long_words = ["".join("a" if rng.random() < 0.9 else "b" for _ in range(300))
                  for _ in range(2000)]
    texts += [" ".join(long_words[i:i + 100]) for i in range(0, len(long_words), 100)]
    index, index_mb = built_sized("zh, those + 2,000 words of 300 letters, 9 in 10 'a'",
                                  lambda: documents("zh", texts))
    measure(index, words[0])
    wildcard = "*" + "a*" * 128
    bounded_row(f"{shown} + '*' + 'a*' x 128", index, index_mb, query + " " + wildcard,
                digested=True)


def long_ab_words(rng):
    """Words of 'a' and 'b' of 64 to 300,000 letters, sharing prefixes as
    random words of two letters do; every other one begins "bbbbab"."""
    lengths = [64 << k for k in range(11)] + [100000, 131072, 262144] + [300000] * 4
    words = ["".join(rng.choice("ab") for _ in range(n)) for n in lengths]
    return [("bbbbab" + w[6:]) if i % 2 else w for i, w in enumerate(words)]


WH_WORDS = ["whale", "whales", "whaler", "whaling", "wharf", "wheat", "wheel", "whiskey",
            "whisper"]


def listing_rows():
    """'xy*', '*', infixes and '~N' listing long words and many terms, within twice the index."""
    rng = random.Random(20261248)
    letters = "bcdfghjkmnpqrtvwxz"
    for n in (16386, 32770, 100000, 300000):
        word = "".join(rng.choice(letters) for _ in range(n))
        index, index_mb = built_sized(f"en, one document of one random word of {n:,} letters",
                                      lambda: one_document("en", word))
        measure(index, "a")
        bounded_row(f"{n:,} letters: '{word[:2]}*'", index, index_mb, word[:2] + "*")
        del index

    long_words = long_ab_words(rng)
    texts = WH_WORDS + long_words
    index, index_mb = built_sized(f"en, {len(texts)} documents, 9 'wh' words and long words "
                                  "(64 to 300,000 letters)", lambda: documents("en", texts))
    measure(index, "whale")
    for query in ("whal* wh*", "-bbbbab*", "*hale", "*"):
        bounded_row(f"27 documents: '{query}'", index, index_mb, query)
    del index

    with open("/usr/share/dict/american-english", encoding="utf-8") as f:
        words = list(dict.fromkeys(f.read().split()))[:100000]
    text = " ".join(words)
    index, index_mb = built_sized(f"en, one document of {len(words):,} dictionary words",
                                  lambda: one_document("en", text))
    measure(index, "whale")
    for query in ("*", "+* word", "willio *"):
        bounded_row(f"{len(words):,} words: '{query}'", index, index_mb, query)
    del index, text, words

    # Under "th" a Han or kana run is one term, a Thai run many short ones.
    runs = ["呻唭" + "".join(rng.choice(_HAN) for _ in range(30000)),
            "".join(chr(rng.randint(0x0E01, 0x0E2E)) for _ in range(30000)),
            KATAKANA.draw(rng, 30000) + "ヵ",
            HIRAGANA.draw(rng, 30000)[:30000] + " with"]
    index, index_mb = built_sized("th, four runs of Han, Thai and kana of 30,000 characters",
                                  lambda: documents("th", runs))
    measure(index, "with")
    for query in ("*ヵ", "-呻唭*", "*with"):
        bounded_row(f"four runs: '{query}'", index, index_mb, query)
    del index, runs

    index, index_mb = built_sized("tr,en, the long words",
                                  lambda: documents("tr,en", long_words))
    measure(index, "a")
    # The 100,000-letter word with its 501st letter changed and its last made 'a'.
    word = long_words[11]
    word = word[:500] + ("a" if word[500] == "b" else "b") + word[501:-1] + "a"
    for n in (1, 2, 4, 30):
        bounded_row(f"tr,en: a 100,000-letter '+word~{n}'", index, index_mb,
                    f"+{word}~{n}")
    del index


def refused_figure(query_error):
    """(the work a refusal names, its kind, the limit) from its message."""
    m = re.search(r"at least ([\d,]+) (.+?), more than the limit of ([\d,]+)", str(query_error))
    return int(m[1].replace(",", "")), m[2], int(m[3].replace(",", ""))


def timed_refusal(index, query):
    """(seconds, (figure, kind, limit)) of a query meant to be refused, or
    (seconds, hit count) where it is answered; in a forked child."""
    def call():
        try:
            return len(index.search(query))
        except tesk.QueryError as error:
            return refused_figure(error)
    read_end, write_end = os.pipe()
    pid = os.fork()
    if pid == 0:
        os.close(read_end)
        try:
            start = time.perf_counter()
            result = call()
            os.write(write_end, repr((time.perf_counter() - start, result)).encode())
        finally:
            os._exit(0)
    os.close(write_end)
    data = b""
    while chunk := os.read(read_end, 4096):
        data += chunk
    os.close(read_end)
    os.waitpid(pid, 0)
    return eval(data.decode())


# Per kind of work, the worst seconds a unit seen over the price rows.
UNIT_TIMES = {}


def price_row(label, index, query):
    """A row of a shape refused for one kind of work: its time, and the
    time a unit of that kind took (the time over the figure), kept in
    UNIT_TIMES for the table of unit prices."""
    seconds, result = timed_refusal(index, query)
    if isinstance(result, int):
        print(f"  {label:<{WIDTH}} {seconds:9.3f} s {result:9d} hits", flush=True)
        return
    figure, kind, limit = result
    per_unit = seconds / figure
    worst = UNIT_TIMES.get(kind, (0, 0))[0]
    UNIT_TIMES[kind] = (max(worst, per_unit), limit)
    print(f"  {label:<{WIDTH}} {seconds:9.3f} s  refused, {figure:,} {kind} "
          f"({per_unit * 1e9:.1f} ns each)", flush=True)


def unit_table():
    """Each kind: the worst time a unit seen, its limit, and what the limit
    is worth at that time."""
    print(f"  {'unit':<16} {'worst ns/unit':>14} {'limit':>14} {'limit worth':>12}")
    for kind, (per_unit, limit) in sorted(UNIT_TIMES.items()):
        print(f"  {kind:<16} {per_unit * 1e9:14.1f} {limit:14,} {per_unit * limit:10.2f} s",
              flush=True)


def gcide_repeats_rows():
    """GCIDE: '+* *' to 25 and 100 KB, '* +title:*' to 100 KB, '*e* *a* *i* *o*' together and apart."""
    index = built("GCIDE", gcide_index)
    measure(index, "whale")
    price_row("'+* *' to 25 KB", index, repeat_to("+* *", 25 * KB))
    price_row("'+* *' to 100 KB", index, repeat_to("+* *", 100 * KB))
    price_row("'* +title:*' to 100 KB", index, repeat_to("* +title:*", 100 * KB))
    price_row("'one^b' x 10,000 under distinct boosts", index, boosted("one", 10000))
    price_row("'+title:* body:*' to 100 KB", index, repeat_to("+title:* body:*", 100 * KB))
    row("'*e* *a* *i* *o*'", index, "*e* *a* *i* *o*")
    for infix in ("*e*", "*a*", "*i*", "*o*"):
        row(f"'{infix}'", index, infix)
    price_row("'*e* *a* *i* *o* *u* *y* *r* *s*'", index, "*e* *a* *i* *o* *u* *y* *r* *s*")
    price_row("'*a* *b* ... *z*'", index, " ".join(f"*{c}*" for c in "abcdefghijklmnopqrstuvwxyz"))
    price_row("'*a*b* *b*c* ... *y*z*'", index,
              " ".join(f"*{a}*{b}*" for a, b in zip("abcdefghijklmnopqrstuvwxy", "bcdefghijklmnopqrstuvwxyz")))
    rng = random.Random(20261254)
    price_row("10,000-letter term ~9999", index,
              "".join(rng.choice("etaoinshr") for _ in range(10000)) + "~9999")
    unit_table()


def ja_phrases_rows():
    """100,000 Japanese documents in two fields: runs of their own text as queries."""
    rng = random.Random(20261251)

    def build():
        builder = tesk.IndexBuilder("ja")
        builder.field("title", 10.0)
        builder.field("body")
        texts = []
        for i in range(100000):
            title, body = japanese_text(rng, 12), japanese_text(rng, 60)
            texts.append(title + body)
            builder.add({"id": f"d{i}", "title": title, "body": body})
        return builder.build(), "".join(texts).translate(str.maketrans("", "", "、。"))

    index, text = built("ja, 100,000 documents of two fields", build)
    measure(index, "の")
    for chars in (33000, 16000, 4000):
        price_row(f"a run of {chars:,} characters of their own text", index, text[:chars])
    price_row("a 1 MB run as one term", index, text[:MB // 3])
    price_row("200 runs of 40 characters", index,
              " ".join(text[i * 977:i * 977 + 40] for i in range(200)))
    unit_table()


def zh_listing_rows():
    """'*' on 30,000 zh documents, and as 3,000 one-character prefixes."""
    rng = random.Random(20261252)
    index = built("zh, 30,000 documents",
                  lambda: documents("zh", [chinese_text(rng, 80) for _ in range(30000)]))
    measure(index, "的")
    price_row("'*'", index, "*")
    price_row("'* *'", index, "* *")
    chars = list(dict.fromkeys(HAN.items[:3000]))
    half = len(chars) // 2
    price_row("1,500 one-character prefixes", index, " ".join(c + "*" for c in chars[:half]))
    price_row("1,500 more", index, " ".join(c + "*" for c in chars[half:]))
    unit_table()


def field_listing_rows():
    """256 fields x 2,000 documents: 'g000:* ... g255:*' beside '*'."""
    rng = random.Random(20261253)
    words = distinct_words(rng, 30000, 7)
    names = [f"g{j:03d}" for j in range(256)]

    def build():
        builder = tesk.IndexBuilder("en")
        for name in names:
            builder.field(name)
        # Each document holds words in four fields.
        builder.add_many(dict({"id": f"d{i}"}, **{
            names[(i + 64 * k) % 256]: " ".join(rng.choices(words, k=100)) for k in range(4)})
            for i in range(2000))
        return builder.build()

    index = built("256 fields x 2,000 documents, 30,000 terms", build)
    measure(index, words[0])
    price_row("'*'", index, "*")
    price_row("'g000:* ... g255:*'", index, " ".join(f"{n}:*" for n in names))
    unit_table()


def prohibited_readers_rows():
    """40,000 documents, all holding "qxw" and 9 in 10 "common": 'qxw^1 ... qxw^N -common'."""
    def build():
        builder = tesk.IndexBuilder("en")
        builder.field("body")
        builder.add_many({"id": f"d{i}", "body": ("common " if i % 10 else "") + "qxw"}
                         for i in range(40000))
        return builder.build()

    index = built("40,000 documents, 'common' in 9 of 10", build)
    measure(index, "qxw")
    for n in (832, 840, 2000, 8000):
        query = " ".join(f"qxw^{k}" for k in range(1, n + 1)) + " -common"
        price_row(f"'qxw^1 ... qxw^{n} -common'", index, query)
    unit_table()


# name: (rows, whether they need GCIDE)
GROUPS = {
    "synthetic": (synthetic_group, False),
    "ja-one": (ja_one_rows, False),
    "zh-repeat": (zh_repeat_rows, False),
    "ja-runs": (ja_runs_rows, False),
    "ja-cache": (ja_cache_rows, False),
    "field-walk": (field_walk_rows, False),
    "allowed": (allowed_rows, False),
    "clause-text": (clause_text_rows, False),
    "foldings": (foldings_rows, False),
    "ab-trie": (ab_trie_rows, False),
    "han-term": (han_term_rows, False),
    "runs": (runs_rows, False),
    "paragraphs": (paragraphs_rows, False),
    "gcide": (gcide_rows, True),
    "gcide-field": (gcide_field_rows, True),
    "gcide-real": (gcide_real_rows, True),
    "positions": (positions_rows, False),
    "zh-phrase": (zh_phrase_rows, False),
    "zh-cached": (zh_cached_rows, False),
    "ar-word": (ar_word_rows, False),
    "long-words": (long_words_rows, False),
    "many-codes": (many_codes_rows, False),
    "catalogues": (catalogues_rows, False),
    "gcide-long": (gcide_long_rows, True),
    "gcide-tr": (gcide_tr_rows, True),
    "gcide-stars": (gcide_stars_rows, True),
    "gcide-suffix": (gcide_suffix_rows, True),
    "common-none": (common_none_rows, False),
    "han-run": (han_run_rows, False),
    "zh-fields": (zh_fields_rows, False),
    "small-after-big": (small_after_big_rows, False),
    "see-tr": (see_tr_rows, False),
    "gcide-none": (gcide_none_rows, True),
    "gcide-windows": (gcide_windows_rows, True),
    "gcide-records": (gcide_records_rows, True),
    "ja-messages": (catalogue_messages_rows, False),
    "star-memory": (star_memory_rows, False),
    "gcide-star-mem": (gcide_star_memory_rows, True),
    "zh-field-runs": (zh_field_runs_rows, False),
    "gcide-kept": (gcide_kept_rows, True),
    "ja-kept": (ja_kept_rows, False),
    "field-stars": (field_stars_rows, False),
    "query-memory": (query_memory_rows, False),
    "listing": (listing_rows, False),
    "gcide-repeats": (gcide_repeats_rows, True),
    "ja-phrases": (ja_phrases_rows, False),
    "zh-listing": (zh_listing_rows, False),
    "field-listing": (field_listing_rows, False),
    "prohibited-readers": (prohibited_readers_rows, False),
}


if __name__ == "__main__":
    main()
