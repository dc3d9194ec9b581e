# Voice lines: every entry of the "voices" bank in content/assets/voices.json is spoken by
# espeak-ng at build time into ${CMAKE_BINARY_DIR}/voices/NAME.wav (sox, when present, trims the
# silence around it and evens the loudness). The application's voices bank loads those files;
# without espeak-ng the build still succeeds and the lines play as silence of a likely length.
set(TT_VOICE_LIST ${CMAKE_SOURCE_DIR}/content/assets/voices.json)
set(TT_VOICE_DIR ${CMAKE_BINARY_DIR}/voices)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${TT_VOICE_LIST})

# A cheerful, high, unhurried child-friendly voice; entries may set "voice", "pitch", "speed".
set(TT_VOICE_DEFAULT "en-us+f4")
set(TT_VOICE_PITCH 70)
set(TT_VOICE_SPEED 150)

set_source_files_properties(${CMAKE_SOURCE_DIR}/characters/VoiceLines.cpp PROPERTIES
                            COMPILE_DEFINITIONS "TT_VOICE_DIR=\"${TT_VOICE_DIR}\"")

option(TT_VOICES "Speak the voice lines with espeak-ng at build time" ON)
find_program(ESPEAK_NG espeak-ng)
find_program(SOX sox)
if(NOT TT_VOICES)
  message(STATUS "TT_VOICES is off: voice lines play as silence")
  return()
elseif(NOT ESPEAK_NG)
  message(WARNING "espeak-ng not found: voice lines will play as silence (apt-get install espeak-ng)")
  return()
endif()

file(READ ${TT_VOICE_LIST} tt_voice_json)
string(JSON tt_voices GET ${tt_voice_json} voices)
string(JSON tt_voice_count LENGTH ${tt_voices})
set(tt_voice_files)
if(tt_voice_count GREATER 0)
  math(EXPR tt_voice_last "${tt_voice_count} - 1")
  foreach(i RANGE ${tt_voice_last})
    string(JSON name MEMBER ${tt_voices} ${i})
    string(JSON text GET ${tt_voices} ${name} text)
    foreach(opt voice pitch speed)
      string(TOUPPER ${opt} OPT)
      string(JSON ${opt} ERROR_VARIABLE missing GET ${tt_voices} ${name} ${opt})
      if(missing)
        set(${opt} ${TT_VOICE_${OPT}})
      endif()
    endforeach()
    if(NOT voice)
      set(voice ${TT_VOICE_DEFAULT})
    endif()
    set(out ${TT_VOICE_DIR}/${name}.wav)
    set(raw ${TT_VOICE_DIR}/raw/${name}.wav)
    if(SOX)
      set(finish COMMAND ${SOX} -q ${raw} ${out} silence 1 0.01 0.5% reverse silence 1 0.01 0.5% reverse
                 pad 0.02 0.05 norm -1)
    else()
      set(finish COMMAND ${CMAKE_COMMAND} -E copy ${raw} ${out})
    endif()
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${TT_VOICE_DIR}/raw
      COMMAND ${ESPEAK_NG} -v ${voice} -p ${pitch} -s ${speed} -w ${raw} ${text}
      ${finish}
      DEPENDS ${TT_VOICE_LIST}
      COMMENT "Voice line ${name}"
      VERBATIM)
    list(APPEND tt_voice_files ${out})
  endforeach()
endif()

add_custom_target(tt_voices ALL DEPENDS ${tt_voice_files})
foreach(t tapatune unit_tests window_tests)
  if(TARGET ${t})
    add_dependencies(${t} tt_voices)
  endif()
endforeach()
