# make docs: the API reference of the installed libraries, built by Doxygen from their public
# headers into <build>/docs/html. An undocumented public member is an error.
find_package(Doxygen QUIET)
if(DOXYGEN_FOUND)
    set(BIMBOP_DOCS_INPUT "")
    foreach(layer engine sdk analytics)
        string(APPEND BIMBOP_DOCS_INPUT " \\\n    ${PROJECT_SOURCE_DIR}/src/${layer}/include")
    endforeach()
    set(BIMBOP_DOCS_OUTPUT ${PROJECT_BINARY_DIR}/docs)
    configure_file(${PROJECT_SOURCE_DIR}/docs/Doxyfile.in ${PROJECT_BINARY_DIR}/Doxyfile @ONLY)
    add_custom_target(docs
        COMMAND ${CMAKE_COMMAND} -E make_directory ${BIMBOP_DOCS_OUTPUT}
        COMMAND Doxygen::doxygen ${PROJECT_BINARY_DIR}/Doxyfile
        COMMENT "API reference in ${BIMBOP_DOCS_OUTPUT}/html" VERBATIM)
endif()
