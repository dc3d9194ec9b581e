# Songs: every ABC file in content/music/ (and content/activities/<Id>/music/) becomes a Standard
# MIDI File at build time with abc2midi, into ${CMAKE_BINARY_DIR}/music/NAME.mid (or
# music/<Id>/NAME.mid); the application's sound banks name them. The MIDI files are not kept
# in the repository, so the build needs abcmidi (scripts/install-deps.sh installs it).
set(TT_MUSIC_DIR ${CMAKE_BINARY_DIR}/music)
set_source_files_properties(${CMAKE_SOURCE_DIR}/engine/audio/ClipRegistry.cpp PROPERTIES
                            COMPILE_DEFINITIONS "TT_MUSIC_DIR=\"${TT_MUSIC_DIR}\"")

find_program(ABC2MIDI abc2midi)
if(NOT ABC2MIDI)
  message(FATAL_ERROR "abc2midi not found: the songs in content/music are made with it "
                      "(apt-get install abcmidi, or run scripts/install-deps.sh)")
endif()

file(GLOB tt_abc_shared CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/music/*.abc)
file(GLOB tt_abc_activity CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/activities/*/music/*.abc)
set(tt_midi_files)
foreach(abc ${tt_abc_shared} ${tt_abc_activity})
  get_filename_component(name ${abc} NAME_WE)
  get_filename_component(dir ${abc} DIRECTORY)
  if(dir STREQUAL "${CMAKE_SOURCE_DIR}/content/music")
    set(out ${TT_MUSIC_DIR}/${name}.mid)
  else()
    get_filename_component(activity ${dir} DIRECTORY)
    get_filename_component(activity ${activity} NAME)
    set(out ${TT_MUSIC_DIR}/${activity}/${name}.mid)
  endif()
  get_filename_component(outdir ${out} DIRECTORY)
  # -silent: only errors; the first tune (X:1) of the file.
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${outdir}
    COMMAND ${ABC2MIDI} ${abc} 1 -silent -o ${out}
    DEPENDS ${abc}
    COMMENT "Song ${name}"
    VERBATIM)
  list(APPEND tt_midi_files ${out})
endforeach()
add_custom_target(tt_music ALL DEPENDS ${tt_midi_files})
