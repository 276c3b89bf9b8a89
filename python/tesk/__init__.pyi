# Type stubs of the tesk package: the names of _tesk, re-exported.
from _tesk import *
from _tesk import __all__ as __all__
from _tesk import __version__ as __version__
