file(REMOVE_RECURSE
  "libombrix_core.a"
)
