# msgfmt compiles the message catalogues (and checks them) at build time.
find_program(BIMBOP_MSGFMT msgfmt REQUIRED)

# Compiles the catalogue `source` (a .po file), checked with msgfmt --check, to `compiled`
# (a .mo file), making its folder first.
function(bimbop_compile_catalogue source compiled)
    get_filename_component(folder ${compiled} DIRECTORY)
    add_custom_command(OUTPUT ${compiled}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
        COMMAND ${BIMBOP_MSGFMT} --check -o ${compiled} ${source}
        DEPENDS ${source}
        COMMENT "Compiling the catalogue ${source}" VERBATIM)
endfunction()
