# The sound cues and the music loops, made at build time: sox makes the cues
# (scripts/make-sounds), and every score assets/music/NAME.abc becomes NAME.ogg through
# abc2midi, fluidsynth with the small General MIDI sound font and oggenc (scripts/make-music).
# Nothing of it is committed or downloaded.
find_program(BIMBOP_SOX sox REQUIRED)
find_program(BIMBOP_ABC2MIDI abc2midi REQUIRED)
find_program(BIMBOP_FLUIDSYNTH fluidsynth REQUIRED)
find_program(BIMBOP_OGGENC oggenc REQUIRED)

# Makes every cue and music loop into `folder` and sets `files` in the caller to their paths.
function(bimbop_make_sounds folder files)
    set(cues right wrong win press pickup drop type hint)
    list(TRANSFORM cues PREPEND ${folder}/)
    list(TRANSFORM cues APPEND .wav)
    add_custom_command(OUTPUT ${cues}
        COMMAND ${CMAKE_COMMAND} -E env SOX=${BIMBOP_SOX}
            bash ${PROJECT_SOURCE_DIR}/scripts/make-sounds ${folder}
        DEPENDS ${PROJECT_SOURCE_DIR}/scripts/make-sounds
        COMMENT "Making the sound cues" VERBATIM)
    file(GLOB scores CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/music/*.abc)
    set(made ${cues})
    foreach(score IN LISTS scores)
        get_filename_component(track ${score} NAME_WE)
        set(music ${folder}/${track}.ogg)
        add_custom_command(OUTPUT ${music}
            COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/make-music ${folder} ${score}
            DEPENDS ${score} ${PROJECT_SOURCE_DIR}/scripts/make-music
            COMMENT "Rendering the music ${track}" VERBATIM)
        list(APPEND made ${music})
    endforeach()
    set(${files} ${made} PARENT_SCOPE)
endfunction()
