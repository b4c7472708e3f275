# The Windows build, cross-built with MinGW-w64 (cmake/mingw-w64-x86_64.cmake) and tried under
# Wine against the Linux virtual reader (scripts/test-windows.sh).
add_subdirectory(examples)
target_link_options(read_card PRIVATE -static)
