# Turns the two measured Windows-1250 tables into C++ arrays.
# Usage: cmake -DTO_ANSI=... -DFROM_ANSI=... -DOUTPUT=... -P GenerateCp1250.cmake
function(read_pairs file out_var)
    file(STRINGS "${file}" lines)
    set(pairs "")
    foreach(line IN LISTS lines)
        if(line MATCHES "^#" OR line STREQUAL "")
            continue()
        endif()
        if(NOT line MATCHES "^([0-9A-Fa-f]+)\t([0-9A-Fa-f]+)$")
            message(FATAL_ERROR "${file}: malformed line '${line}'")
        endif()
        string(APPEND pairs "    {0x${CMAKE_MATCH_1}, 0x${CMAKE_MATCH_2}},\n")
    endforeach()
    set(${out_var} "${pairs}" PARENT_SCOPE)
endfunction()

read_pairs("${TO_ANSI}" to_ansi)
read_pairs("${FROM_ANSI}" from_ansi)
file(WRITE "${OUTPUT}.tmp" "// Generated from data/cp1250/*.tsv; do not edit.
#include \"text/Cp1250Tables.h\"

namespace zort::detail {

const std::vector<CodePair> kUtf16ToCp1250Pairs = {
${to_ansi}};

const std::vector<CodePair> kCp1250ToUtf16Pairs = {
${from_ansi}};

} // namespace zort::detail
")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
