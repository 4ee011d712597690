# The frame is the hot path: the engine, the platform layers and the benchmark kernels link this
# target privately and compile at -O3 in every build that ships (Release, RelWithDebInfo).
add_library(murvo_hot_path INTERFACE)
target_compile_options(murvo_hot_path INTERFACE $<$<CONFIG:Release,RelWithDebInfo>:-O3>)
