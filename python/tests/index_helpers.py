"""Builders and indexes for the test modules: one way to declare fields and
build an index from documents, so that every module builds as the others do.
"""

import tesk


def new_builder(*fields, language="en", **options):
    """An IndexBuilder with `fields` declared in order, each a name (boost
    1.0) or a (name, boost) pair; `options` go to the constructor."""
    b = tesk.IndexBuilder(language, **options)
    for field in fields:
        if isinstance(field, tuple):
            b.field(*field)
        else:
            b.field(field)
    return b


def make_index(docs, *fields, language="en", **options):
    """The index of `docs` (staged with `add_many`) under `fields` as for
    `new_builder`, or a single field "body" when none is given."""
    b = new_builder(*(fields or ("body",)), language=language, **options)
    b.add_many(docs)
    return b.build()
