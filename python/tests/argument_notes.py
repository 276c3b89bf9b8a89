"""The note the binding adds to an argument's conversion error.

Exceptions carry notes from Python 3.11 on; before that the same error is
raised without one, so the expected notes depend on the interpreter.
"""

import sys


def argument_note(argument):
    """The `__notes__` a conversion error of `argument` carries here."""
    if sys.version_info < (3, 11):
        return []
    return [f"while processing '{argument}'"]


def notes(error):
    return getattr(error, "__notes__", [])
