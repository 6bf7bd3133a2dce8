# The tests' temporary folder: MODE=prepare makes it, empty, before the tests; MODE=check,
# after them, fails naming whatever the tests left in it, and removes it.
if(MODE STREQUAL "prepare")
  file(REMOVE_RECURSE "${DIR}")
  file(MAKE_DIRECTORY "${DIR}")
else()
  file(GLOB left LIST_DIRECTORIES true "${DIR}/*" "${DIR}/.*")
  file(REMOVE_RECURSE "${DIR}")
  if(left)
    list(JOIN left "\n  " listed)
    message(FATAL_ERROR "the tests left these in ${DIR}:\n  ${listed}")
  endif()
endif()
