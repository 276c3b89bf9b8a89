"""Cost of hostile queries: time and peak memory of queries built to be slow.

    python3 bench/hostile_queries.py            # synthetic index only
    python3 bench/hostile_queries.py --gcide    # also GCIDE + the wamerican words

The synthetic index holds 20,000 documents of 50 words drawn from 5,000
random words (and a Chinese one as many two-character Han words). The large one holds GCIDE (dict-gcide) plus one document per
word of /usr/share/dict/american-english (wamerican). Each query runs once
after a warm-up on a small query; memory is the peak resident size during the
search minus the resident size before it (Linux: the peak is reset through
/proc/self/clear_refs). Every figure is checked against a result (a hit
count) so that a fast wrong answer shows.
"""

import argparse
import ctypes
import os
import random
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
    """(seconds, MB of peak memory above the start, hit count)."""
    _trim()
    try:
        with open("/proc/self/clear_refs", "w") as f:
            f.write("5")
    except OSError:
        pass
    before = _status_kb("VmRSS")
    start = time.perf_counter()
    hits = index.search(query)
    seconds = time.perf_counter() - start
    peak = _status_kb("VmHWM")
    count = len(hits)
    del hits
    return seconds, max(0, peak - before) / 1024, count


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


def row(label, index, query):
    seconds, mb, count = measure(index, query)
    print(f"  {label:<44} {seconds:9.3f} s {mb:9.1f} MB {count:9d} hits", flush=True)
    return seconds, mb


def ratio(label, a, b):
    print(f"  {label:<44} {a / b if b else float('inf'):9.1f} x")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--gcide", action="store_true", help="also the 230,574-document index")
    args = parser.parse_args()

    index, vocabulary, rng = synthetic_index()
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

    if args.gcide:
        big, words = large_index()
        print(f"GCIDE + wamerican: {big}")
        measure(big, "whale")
        lower = [w for w in words if w.isalpha() and w.islower()]
        row("10,000 random words (target < 2 s)", big, " ".join(rng.choices(lower, k=10000)))
        row("1,000 x word~2 (target < 2 s)", big, " ".join(w + "~2" for w in rng.choices(lower, k=1000)))
        row("200 single-letter wildcards (target < 2 s)", big,
            " ".join(rng.choice("abcdefghijklmnopqrstuvwxyz") + "*" for _ in range(200)))
        row("64 x '*'", big, " ".join(["*"] * 64))
        row("10,000-letter term, largest distance", big,
            "".join(rng.choice("abcdefghijklmnopqrstuvwxyz") for _ in range(10000)) + "~9999")


if __name__ == "__main__":
    main()
