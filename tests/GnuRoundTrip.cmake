# 1. zort-cli builds a library; GNU windres decompiles it to .rc; GNU windres
#    and ld build that again; both libraries must dump the same.
# 2. A library made by GNU tools, dumped and rebuilt by zort-cli, must dump
#    the same as the original.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE status ERROR_VARIABLE errors)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "failed (${status}): ${ARGN}\n${errors}")
    endif()
endfunction()

function(dump library output)
    run(${ZORT_CLI} dump ${library} OUTPUT_FILE ${output})
endfunction()

function(expect_same_file a b)
    file(READ "${a}" left)
    file(READ "${b}" right)
    if(NOT left STREQUAL right)
        message(FATAL_ERROR "${a} and ${b} differ")
    endif()
    if(left STREQUAL "")
        message(FATAL_ERROR "${a} is empty")
    endif()
endfunction()

run(${ZORT_CLI} build ${SOURCE} -o ${WORK}/ours.dll)
run(${WINDRES} -c 65001 -i ${WORK}/ours.dll -O rc -o ${WORK}/ours.rc)
# windres writes comments it cannot read back without a C preprocessor.
file(READ ${WORK}/ours.rc rc)
string(REGEX REPLACE "/\\*[^*]*\\*/" "" rc "${rc}")
file(WRITE ${WORK}/ours.rc "${rc}")
run(${WINDRES} --preprocessor=cat -c 65001 ${WORK}/ours.rc -O coff -o ${WORK}/again.o)
run(${LD} --dll --entry=0 -s -o ${WORK}/again.dll ${WORK}/again.o)
dump(${WORK}/ours.dll ${WORK}/ours.txt)
dump(${WORK}/again.dll ${WORK}/again.txt)
expect_same_file(${WORK}/ours.txt ${WORK}/again.txt)

dump(${GNU_LIBRARY} ${WORK}/gnu.txt)
run(${ZORT_CLI} build ${WORK}/gnu.txt -o ${WORK}/gnu-rebuilt.dll)
dump(${WORK}/gnu-rebuilt.dll ${WORK}/gnu-rebuilt.txt)
expect_same_file(${WORK}/gnu.txt ${WORK}/gnu-rebuilt.txt)
