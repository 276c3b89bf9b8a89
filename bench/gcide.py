"""Loads the GNU Collaborative International Dictionary of English as documents.

Reads Debian's dict-gcide files (nothing of the corpus is committed):
/usr/share/dictd/gcide.index holds `headword<TAB>offset<TAB>length` lines with
offset and length in dictd's base64 digits, pointing into the gzip-compatible
/usr/share/dictd/gcide.dict.dz. One document per distinct (offset, length);
headwords starting with "00-database" are skipped.

    python3 bench/gcide.py --dump /tmp/gcide.tsv

writes one document per line, `ref<TAB>title<TAB>body`, with backslash,
tab and line feed escaped as \\\\, \\t and \\n, for the C++ benchmarks.
"""

import argparse
import gzip
import os
import sys

INDEX_PATH = "/usr/share/dictd/gcide.index"
DICT_PATH = "/usr/share/dictd/gcide.dict.dz"
_B64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"
_B64_VALUE = {ch: i for i, ch in enumerate(_B64)}


def _b64_number(digits):
    value = 0
    for ch in digits:
        value = value * 64 + _B64_VALUE[ch]
    return value


def available():
    return os.path.exists(INDEX_PATH) and os.path.exists(DICT_PATH)


def load_documents(limit=None):
    """Returns a list of {"id", "title", "body"} dicts in index order."""
    if not available():
        raise SystemExit(
            "dict-gcide is not installed: apt-get install dict-gcide")
    with gzip.open(DICT_PATH, "rb") as f:
        data = f.read()
    seen = set()
    docs = []
    with open(INDEX_PATH, encoding="utf-8") as f:
        for line in f:
            parts = line.rstrip("\n").split("\t")
            if len(parts) != 3 or parts[0].startswith("00-database"):
                continue
            headword, offset, length = parts[0], _b64_number(parts[1]), _b64_number(parts[2])
            key = (offset, length)
            if key in seen:
                continue
            seen.add(key)
            body = data[offset:offset + length].decode("utf-8", errors="replace")
            docs.append({"id": f"{offset}:{length}", "title": headword, "body": body})
            if limit is not None and len(docs) >= limit:
                break
    return docs


def text_bytes(docs):
    """Bytes of field text (title + body, UTF-8) over all documents."""
    return sum(len(d["title"].encode()) + len(d["body"].encode()) for d in docs)


def _escape(text):
    return text.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--dump", metavar="PATH", help="write the documents as TSV")
    parser.add_argument("--limit", type=int, default=None)
    args = parser.parse_args()
    docs = load_documents(args.limit)
    print(f"{len(docs)} documents, {text_bytes(docs) / 1e6:.1f} MB of field text",
          file=sys.stderr)
    if args.dump:
        with open(args.dump, "w", encoding="utf-8") as out:
            for d in docs:
                out.write(f"{_escape(d['id'])}\t{_escape(d['title'])}\t{_escape(d['body'])}\n")


if __name__ == "__main__":
    main()
