# One interface target carries the warning flags of every target in the tree.
add_library(murvo_warnings INTERFACE)
target_compile_options(murvo_warnings INTERFACE -Wall -Wextra -Werror)
