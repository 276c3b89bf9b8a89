"""Times tesk as a Python program sees it, on the GCIDE corpus: staging with
add_many plus build, staging alone, and search latency. Not part of CI.

    PYTHONPATH=build/release:python python3 bench/python_bench.py [--limit N]
    python3 bench/python_bench.py --read-hits OTHER_PYTHON [OTHER_PYTHON ...]

Prints documents/s and MB/s of field text (UTF-8 bytes of title and body)
and per-query latency percentiles; checks a document count and a top hit so
that a fast wrong answer does not pass.

--read-hits times reading every hit's `terms`, `matches` and both on `*`
over the first 5,000 GCIDE entries, under this interpreter and each other
one given (another build's venv), interleaved in one run on one core so
that all see the same machine; it prints the best and the median of
--repeats per build and this build's time over each other's, and checks
that every build reads the same terms and matches.
"""

import argparse
import gc
import hashlib
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gcide  # noqa: E402

import tesk  # noqa: E402

QUERIES = [
    "whale",
    "running water",
    "+color -red",
    "title:house",
    "electr*",
    "recieve~1",
    "ancient^2 rome",
    "light heavy weight",
    "the",
    "-the",
]


def best_of(repeats, work):
    times = []
    result = None
    for _ in range(repeats):
        start = time.perf_counter()
        result = work()
        times.append(time.perf_counter() - start)
    return min(times), result


def percentile(sorted_values, fraction):
    k = min(len(sorted_values) - 1, int(round(fraction * (len(sorted_values) - 1))))
    return sorted_values[k]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--limit", type=int, default=None, help="documents to load")
    parser.add_argument("--repeats", type=int, default=3)
    args = parser.parse_args()

    docs = gcide.load_documents(args.limit)
    text_bytes = sum(len(d["title"].encode()) + len(d["body"].encode()) for d in docs)
    megabytes = text_bytes / 1e6
    print(f"corpus: {len(docs)} documents, {megabytes:.1f} MB of field text")

    def stage():
        builder = tesk.IndexBuilder("en")
        builder.field("title", 10.0)
        builder.field("body")
        builder.add_many(docs)
        return builder

    def stage_and_build():
        return stage().build()

    stage_seconds, builder = best_of(args.repeats, stage)
    assert builder.staged == len({d["id"] for d in docs})
    total_seconds, index = best_of(args.repeats, stage_and_build)
    assert index.document_count == builder.staged
    print(f"add_many:         {stage_seconds * 1e3:8.1f} ms  "
          f"{len(docs) / stage_seconds:12.0f} docs/s  {megabytes / stage_seconds:7.1f} MB/s")
    print(f"add_many + build: {total_seconds * 1e3:8.1f} ms  "
          f"{len(docs) / total_seconds:12.0f} docs/s  {megabytes / total_seconds:7.1f} MB/s")
    print(f"index: {index.document_count} documents, {index.term_count} terms")

    top = index.search("whale")
    assert top and "whale" in top[0].terms, top[:1]
    print(f"top hit for 'whale': {top[0].ref} ({top[0].score})")

    print("query                  hits    p50 us    p90 us    p99 us")
    for query in QUERIES:
        hits = index.search(query)
        latencies = []
        deadline = time.perf_counter() + 0.5  # at most about half a second per query
        while len(latencies) < 200 and (len(latencies) < 5 or time.perf_counter() < deadline):
            start = time.perf_counter()
            index.search(query)
            latencies.append((time.perf_counter() - start) * 1e6)
        latencies.sort()
        print(f"{query:20} {len(hits):7} {percentile(latencies, 0.5):9.0f} "
              f"{percentile(latencies, 0.9):9.0f} {percentile(latencies, 0.99):9.0f}")

    # Matches are converted on access, not during the search.
    hits = index.search("light heavy weight")
    start = time.perf_counter()
    converted = sum(len(h.matches) for h in hits)
    elapsed = time.perf_counter() - start
    print(f"matches of {len(hits)} hits: {elapsed * 1e3:.1f} ms ({converted} terms)")

READ_MODES = ("terms", "matches", "both")


def read_hits_child(limit):
    """Serves one build: builds the index, searches `*`, then times one
    reading per mode named on stdin, answering each with its seconds."""
    builder = tesk.IndexBuilder("en")
    builder.field("title", 10.0)
    builder.field("body")
    builder.add_many(gcide.load_documents(limit))
    hits = builder.build().search("*")
    digest = hashlib.sha256(repr([(h.ref, h.terms, h.matches) for h in hits]).encode())
    print(len(hits), digest.hexdigest(), flush=True)

    def read(mode):
        if mode == "terms":
            for h in hits:
                h.terms
        elif mode == "matches":
            for h in hits:
                h.matches
        else:
            for h in hits:
                h.terms
                h.matches

    for line in sys.stdin:
        mode = line.strip()
        gc.collect()  # each reading starts from the same heap
        start = time.perf_counter()
        read(mode)
        print(time.perf_counter() - start, flush=True)


def read_hits(pythons, limit, repeats, cpu):
    builds = [sys.executable] + pythons
    # One core for every build: they read in turn, and each then sees the
    # same neighbours and caches.
    children = [subprocess.Popen([python, os.path.abspath(__file__), "--read-hits-child",
                                  "--limit", str(limit)],
                                 stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True,
                                 preexec_fn=lambda: os.sched_setaffinity(0, {cpu}))
                for python in builds]
    answers = [child.stdout.readline().split() for child in children]
    for python, answer in zip(builds, answers):
        print(f"{python}: {answer[0]} hits, digest {answer[1][:16]}")
    assert len({tuple(a) for a in answers}) == 1, "the builds read different hits"
    times = [{mode: [] for mode in READ_MODES} for _ in builds]
    for repeat in range(repeats):
        for mode in READ_MODES:
            # Each build goes first as often as last.
            order = range(len(children)) if repeat % 2 == 0 else reversed(range(len(children)))
            for k in order:
                children[k].stdin.write(mode + "\n")
                children[k].stdin.flush()
                times[k][mode].append(float(children[k].stdout.readline()))
    for child in children:
        child.stdin.close()
        child.wait()
    # The best of the runs, then their median (steadier on a busy machine);
    # beside each other build, this build's time over that one's.
    for name, pick in (("best", min), ("median", statistics.median)):
        value = [{m: pick(times[k][m]) for m in READ_MODES} for k in range(len(builds))]
        print(f"{name:<7}" + "".join(f"{mode:>18}" for mode in READ_MODES))
        for k, python in enumerate(builds):
            cells = "".join(f"{value[k][m]:9.3f} s" +
                            (f" {value[0][m] / value[k][m]:5.2f}x" if k else " " * 7)
                            for m in READ_MODES)
            print(f"{k:<7}{cells}   {python}")


if __name__ == "__main__":
    if "--read-hits-child" in sys.argv:
        read_hits_child(int(sys.argv[sys.argv.index("--limit") + 1]))
    elif "--read-hits" in sys.argv:
        parser = argparse.ArgumentParser()
        parser.add_argument("--read-hits", nargs="+", metavar="PYTHON", required=True)
        parser.add_argument("--limit", type=int, default=5000)
        parser.add_argument("--repeats", type=int, default=15)
        parser.add_argument("--cpu", type=int, default=max(os.sched_getaffinity(0)),
                            help="the core every build runs on")
        args = parser.parse_args()
        read_hits(args.read_hits, args.limit, args.repeats, args.cpu)
    else:
        main()
