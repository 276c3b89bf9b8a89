"""A first tour of tesk: build, search, highlight, serialize, update."""

import tesk

DOCS = [
    {"id": "moby", "title": "Moby Dick",
     "body": "Call me Ishmael. The whale, the white whale, haunted the captain."},
    {"id": "walden", "title": "Walden",
     "body": "I went to the woods because I wished to live deliberately."},
    {"id": "whaling", "title": "A History of Whaling",
     "body": "Whalers sailed from Nantucket; the hunt for whales ran for centuries."},
    {"id": "kon-tiki", "title": "Kon-Tiki",
     "body": "A raft drifted across the Pacific, watched by whales and sharks."},
]


def merge_spans(positions):
    """Joins overlapping and touching (start, length) spans into (start, end) ranges.

    CJK matches are overlapping bigrams: marking each one in turn would repeat
    characters ("[ファ][ァイ][イル]"), so merge them first ("[ファイル]").
    """
    ranges = []
    for start, length in sorted(positions):
        if ranges and start <= ranges[-1][1]:
            ranges[-1][1] = max(ranges[-1][1], start + length)
        else:
            ranges.append([start, start + length])
    return ranges


def highlight(text, positions, language="en"):
    """Marks the matched spans. Positions count characters of the normalized text."""
    text = tesk.normalize(text, language)
    out, last = [], 0
    for start, end in merge_spans(positions):
        out.append(text[last:start])
        out.append("[" + text[start:end] + "]")
        last = end
    out.append(text[last:])
    return "".join(out)


def show(index, query, docs, language="en"):
    by_ref = {d["id"]: d for d in docs}
    print(f"\nquery {query!r}")
    for hit in index.search(query):
        print(f"  {hit.ref:10} score={hit.score:<8.3f} terms={hit.terms}")
        for field in ("title", "body"):
            positions = [p for fields in hit.matches.values() for p in fields.get(field, [])]
            if positions:
                print(f"    {field}: {highlight(by_ref[hit.ref][field], positions, language)}")


builder = tesk.IndexBuilder("en")
builder.field("title", 10.0)  # a match in the title weighs ten times a body match
builder.field("body")
builder.add_many(DOCS)
index = builder.build()
print(index)

show(index, "whale", DOCS)               # stemmed: also finds "whales", "whaling"
show(index, "+whale -captain", DOCS)     # required and prohibited
show(index, "title:whaling", DOCS)       # restricted to one field
show(index, "deliber*", DOCS)            # prefix wildcard
show(index, "pasific~1", DOCS)           # one edit away from "pacific"
show(index, "raft woods^3", DOCS)        # a boosted term

# Persist and load back; the loaded index answers the same searches.
data = index.to_bytes()
print(f"\nserialized: {len(data)} bytes, language {tesk.index_language(data)!r}")
loaded = tesk.Index.from_bytes(data, "en")
assert [h.ref for h in loaded.search("whale")] == [h.ref for h in index.search("whale")]

# Incremental update: rehydrate, remove one document, upsert another.
updater = tesk.IndexBuilder.from_index(loaded)
updater.remove("kon-tiki")
updater.add({"id": "walden", "title": "Walden", "body": "Simplify, simplify."})
updated = updater.build()
print(f"after the update: {updated}")

# Chinese: Han text is indexed as overlapping bigrams; a query whose bigrams
# stand together in a document (an exact phrase) ranks it above documents
# that only hold the bigrams apart.
ZH = [
    {"id": "z1", "title": "北京大学", "body": "北京大学是一所大学。"},
    {"id": "z2", "title": "大学生活", "body": "他在北京读书，后来去了另一所大学。"},
]
def title_and_body_index(language, docs):
    builder = tesk.IndexBuilder(language)
    builder.field("title", 2.0)
    builder.field("body")
    builder.add_many(docs)
    return builder.build()


zh_index = title_and_body_index("zh", ZH)
print(f"\n{zh_index}")
for hit in zh_index.search("北京大学"):
    print(f"  {hit.ref} score={hit.score:.3f} terms={hit.terms}")

# Japanese: kana and Han runs are bigrams too, so the matches of one query
# word overlap; highlight() merges them before marking.
JA = [
    {"id": "j1", "title": "ファイルの検索", "body": "ファイルを開いて検索します。"},
    {"id": "j2", "title": "設定", "body": "設定ファイルを編集します。"},
]
show(title_and_body_index("ja", JA), "ファイル", JA, "ja")
