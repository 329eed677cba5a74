# The Windows programs' resources: the icon made by the host build and a
# version record each, from one template.
set(ZORT_FILE_VERSION ${PROJECT_VERSION}.0)
# The version record's product version stands as the program has always
# carried it.
set(ZORT_PRODUCT_VERSION 1.0.0.0)
string(REPLACE "." "," ZORT_FILE_VERSION_COMMAS ${ZORT_FILE_VERSION})
string(REPLACE "." "," ZORT_PRODUCT_VERSION_COMMAS ${ZORT_PRODUCT_VERSION})
set(ZORT_ICON_FILE ${ZORT_HOST_BUILD}/zort.ico)

# Writes OUTPUT: a resource script with the icon, the version record of the
# program NAME (.exe) described as DESCRIPTION, and the lines EXTRA.
function(zort_program_resources output name description extra)
    set(record_name ${name})
    set(record_description ${description})
    configure_file(${PROJECT_SOURCE_DIR}/cmake/VersionRecord.rc.in ${output}.version @ONLY)
    file(READ ${output}.version version_record)
    file(CONFIGURE OUTPUT ${output} CONTENT "#include <windows.h>

1 ICON \"${ZORT_ICON_FILE}\"
${extra}
${version_record}" @ONLY)
    set_source_files_properties(${output} PROPERTIES OBJECT_DEPENDS "${ZORT_ICON_FILE}")
endfunction()
