"""A first look at tesk (grows with the library)."""

import tesk

print("tesk", tesk.__version__)
