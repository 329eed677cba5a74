# Libraries made by GNU windres and ld, a PE producer independent of ours,
# for the tests of the reader (on Linux and, cross-built, on Windows).
# Sets ZORT_HAVE_MINGW, fixture_dir and, with the tools, the target
# gnu_fixtures.
set(fixture_dir ${CMAKE_CURRENT_BINARY_DIR}/fixtures)
set(fixture_sources ${PROJECT_SOURCE_DIR}/tests/fixtures)
find_program(WINDRES_I686 i686-w64-mingw32-windres)
find_program(LD_I686 i686-w64-mingw32-ld)
find_program(WINDRES_X64 x86_64-w64-mingw32-windres)
find_program(LD_X64 x86_64-w64-mingw32-ld)
set(ZORT_HAVE_MINGW OFF)
if(WINDRES_I686 AND LD_I686 AND WINDRES_X64 AND LD_X64)
    set(ZORT_HAVE_MINGW ON)
    set(fixtures "")
    function(gnu_library name rc windres ld)
        set(object ${fixture_dir}/${name}.o)
        set(library ${fixture_dir}/${name}.dll)
        add_custom_command(
            OUTPUT ${library}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${fixture_dir}
            COMMAND ${windres} --preprocessor=cat -c 65001 ${fixture_sources}/${rc}
                    -O coff -o ${object}
            COMMAND ${ld} --dll --entry=0 -s -o ${library} ${object}
            DEPENDS ${fixture_sources}/${rc}
            COMMENT "Building fixture ${name}.dll with GNU windres and ld")
        set(fixtures ${fixtures} ${library} PARENT_SCOPE)
    endfunction()
    gnu_library(gnu-strings strings.rc ${WINDRES_I686} ${LD_I686})
    gnu_library(gnu-strings-pe32plus strings.rc ${WINDRES_X64} ${LD_X64})
    gnu_library(gnu-languages languages.rc ${WINDRES_I686} ${LD_I686})
    add_custom_target(gnu_fixtures DEPENDS ${fixtures})
endif()
