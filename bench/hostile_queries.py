"""Cost of hostile queries: time and peak memory of queries built to be slow.

    python3 bench/hostile_queries.py            # synthetic indexes only
    python3 bench/hostile_queries.py --gcide    # also GCIDE + the wamerican words
    python3 bench/hostile_queries.py --timeout 30   # give up on a row after 30 s

The synthetic index holds 20,000 documents of 50 words drawn from 5,000
random words (and a Chinese one as many two-character Han words); three more
hold the same 200 small documents (text in one field) under 100, 1,000 and
10,000 declared fields. The large one holds GCIDE (dict-gcide) plus one
document per word of /usr/share/dict/american-english (wamerican). Each query
runs once, in a child process of its own (forked after the index is built),
after a warm-up on a small query; memory is the peak resident size during the
search minus the resident size before it (Linux: the peak is reset through
/proc/self/clear_refs). A row that runs past the timeout is killed and shown
as "> N s". Every figure is checked against a result (a hit count, or
"refused" for a query the search turns down with QueryError) so that a fast
wrong answer shows.
"""

import argparse
import ctypes
import os
import random
import select
import signal
import sys
import time

import tesk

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


def measure_call(call):
    """(seconds, MB of peak memory above the start, what `call` returned)."""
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
    return seconds, max(0, peak - before) / 1024, result


TIMEOUT = None  # seconds; set from --timeout


def in_child(call):
    """measure_call(call) in a forked child: (seconds, MB, result), or None
    when it ran past TIMEOUT and was killed."""
    read_end, write_end = os.pipe()
    pid = os.fork()
    if pid == 0:
        os.close(read_end)
        try:
            os.write(write_end, repr(measure_call(call)).encode())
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


def show(label, measured):
    if measured is None:
        print(f"  {label:<44} {'> ' + str(TIMEOUT):>9} s", flush=True)
        return float("inf"), float("inf")
    seconds, mb, result = measured
    shown = f"{result:9d} hits" if isinstance(result, int) else f"{result:>9}"
    print(f"  {label:<44} {seconds:9.3f} s {mb:9.1f} MB {shown}", flush=True)
    return seconds, mb


def row(label, index, query):
    return show(label, in_child(lambda: len(index.search(query))))


def best_of(call, times=5):
    """The fastest of a few runs of `call`, for calls of milliseconds."""
    return min((measure_call(call) for _ in range(times)), key=lambda m: m[0])


def ratio(label, a, b):
    print(f"  {label:<44} {a / b if b else float('inf'):9.1f} x")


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
        index = many_fields_index(vocabulary, random.Random(3), fields)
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
    parser.add_argument("--gcide", action="store_true", help="also the 230,574-document index")
    parser.add_argument("--gcide-only", action="store_true", help="skip the synthetic indexes")
    parser.add_argument("--timeout", type=float, default=None,
                        help="seconds after which a row is killed and shown as '> N s'")
    args = parser.parse_args()
    global TIMEOUT
    TIMEOUT = args.timeout

    index, vocabulary, rng = synthetic_index()
    if not args.gcide_only:
        synthetic_rows(index, vocabulary, rng)
    if args.gcide:
        gcide_rows()


def synthetic_rows(index, vocabulary, rng):
    print(f"synthetic index: {index}")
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
    zh, han_words = chinese_index(rng)
    row("zh index, 3,333 two-character Han terms", zh, " ".join(rng.choices(han_words, k=3333)))
    han_run = ""
    while len((han_run + han_words[0]).encode()) <= 96 * 1024:
        han_run += rng.choice(han_words)
    row("zh index, one 96 KB Han run of indexed words", zh, han_run)
    many_fields_rows(vocabulary)


def gcide_rows():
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


if __name__ == "__main__":
    main()
