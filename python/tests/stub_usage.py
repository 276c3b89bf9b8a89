"""Uses every value the tesk API returns as the type its stubs give it.

Not a test module: test_stub_types.py checks it with mypy --strict, which
rejects it when a stub types a value wrongly, and then runs it.
"""

import tesk


def main() -> None:
    builder: tesk.IndexBuilder = tesk.IndexBuilder("en", ref_field="id", k1=1.2, b=0.75)
    builder.field("body", 2.0)
    builder.add({"id": "d1", "body": "the white whale"})
    builder.add_many([{"id": "d2", "body": "the woods"}], 1.0)
    counts: list[int] = [builder.staged, len(builder.fields)]
    names: list[str] = [builder.ref_field, builder.language, *builder.fields]
    index: tesk.Index = builder.build()
    builder.clear()

    restored: tesk.IndexBuilder = tesk.IndexBuilder.from_index(index, ref_field="id")
    if not restored.remove("d2"):
        raise SystemExit("d2 was not removed")
    index = restored.build()

    data: bytes = index.to_bytes(positions=True)
    index = tesk.Index.from_bytes(data, language=tesk.index_language(data))
    counts += [index.document_count, index.term_count, len(index)]
    names += [index.language, *index.fields]
    hits: list[tesk.Result] = index.search("whale")
    for hit in hits:
        score: float = hit.score
        spans: list[tuple[int, int]] = hit.matches["whale"]["body"]
        names += [hit.ref, *hit.terms]
        counts += [start + length for start, length in spans] + [round(score)]
    try:
        index.search("nope:whale")
    except tesk.QueryError as error:
        query: str = error.query
        counts += [error.start, error.end, len(query)]
    names += tesk.languages() + tesk.tokenize("Moby-Dick", "en")
    names += [tesk.normalize("ＭＯＢＹ", "en"), tesk.__version__]
    print(len(names), sum(counts))


if __name__ == "__main__":
    main()
