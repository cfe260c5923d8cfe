# Builds the demo DEMO.COM in DEMO_DIR, one step after the other:
#   IMAGE.ASM --nasm--> SCREEN.BIN (4000 bytes) --varnox--> DEMO.VNX + Dict.bin (DEMO.DIC)
#   demo.asm + varnox_unpack.asm + DEMO.DIC + DEMO.VNX --nasm--> DEMO.COM
# A step that fails stops the build with that step's own message. Every product of an earlier
# build is removed first, so a failed step can never leave an old stream or dictionary to be
# combined with a new one; DEMO.COM appears only when every step has succeeded.
#
#   cmake -DDEMO_DIR=folder -DUNPACK86_DIR=source -DNASM=nasm -DVARNOX=varnox
#         (-DIMAGE=IMAGE.ASM | -DSCRGRAB=scrgrab -DANSI=picture.ans | -DSCREEN_TOOL=tool)
#         -P build_demo.cmake

foreach(required DEMO_DIR UNPACK86_DIR NASM VARNOX)
  if(NOT ${required})
    message(FATAL_ERROR "unpack86 demo: ${required} is not given")
  endif()
endforeach()

function(demo_fail text)
  message(FATAL_ERROR "unpack86 demo: ${text}")
endfunction()

# Runs one step in DEMO_DIR; its standard output goes to the file named by log (the displayed
# bytes, the report), its standard error into the message when it fails.
function(demo_step what log)
  execute_process(COMMAND ${ARGN}
    WORKING_DIRECTORY ${DEMO_DIR}
    RESULT_VARIABLE status
    OUTPUT_FILE ${DEMO_DIR}/${log}
    ERROR_VARIABLE errors)
  if(NOT status STREQUAL "0")
    demo_fail("${what} failed (exit status ${status}):\n${errors}")
  endif()
endfunction()

set(products SCREEN.BIN DEMO.VNX Dict.bin temp.cmp DEMO.DIC DEMO.COM DEMO.COM.part
             DEMO.ANS picture.out nasm.out varnox.out)
if(NOT IMAGE)
  list(APPEND products IMAGE.ASM)
endif()
file(MAKE_DIRECTORY ${DEMO_DIR})
foreach(product IN LISTS products)
  file(REMOVE ${DEMO_DIR}/${product})
  if(EXISTS ${DEMO_DIR}/${product})
    demo_fail("cannot remove ${DEMO_DIR}/${product} of an earlier build")
  endif()
endforeach()

# The picture, as a listing of the 4000 screen bytes.
if(IMAGE)
  if(NOT EXISTS ${IMAGE})
    demo_fail("the picture ${IMAGE} does not exist")
  endif()
  set(listing ${IMAGE})
elseif(SCRGRAB)
  file(COPY_FILE ${ANSI} ${DEMO_DIR}/DEMO.ANS RESULT copied)
  if(NOT copied STREQUAL "0")
    demo_fail("cannot copy ${ANSI} to ${DEMO_DIR}/DEMO.ANS: ${copied}")
  endif()
  demo_step("scrgrab DEMO.ANS (the capture of ${ANSI})" picture.out ${SCRGRAB} DEMO.ANS)
  set(listing ${DEMO_DIR}/IMAGE.ASM)
elseif(SCREEN_TOOL)
  demo_step("writing the generated picture IMAGE.ASM" picture.out ${SCREEN_TOOL} IMAGE.ASM)
  set(listing ${DEMO_DIR}/IMAGE.ASM)
else()
  demo_fail("no picture: give IMAGE, SCRGRAB and ANSI, or SCREEN_TOOL")
endif()

demo_step("nasm -f bin -o SCREEN.BIN ${listing}" nasm.out ${NASM} -f bin -o SCREEN.BIN ${listing})
file(SIZE ${DEMO_DIR}/SCREEN.BIN screen_size)
if(NOT screen_size EQUAL 4000)
  demo_fail("the picture ${listing} assembles to ${screen_size} bytes, not the 4000 bytes of "
            "an 80x25 text screen")
endif()

demo_step("varnox SCREEN.BIN DEMO.VNX (the picture may have at most 12 distinct screen bytes)"
          varnox.out ${VARNOX} SCREEN.BIN DEMO.VNX)
file(COPY_FILE ${DEMO_DIR}/Dict.bin ${DEMO_DIR}/DEMO.DIC RESULT copied)
if(NOT copied STREQUAL "0")
  demo_fail("cannot copy Dict.bin to DEMO.DIC: ${copied}")
endif()

demo_step("nasm -o DEMO.COM demo.asm" nasm.out
          ${NASM} -f bin -I ${UNPACK86_DIR}/ -o DEMO.COM.part ${UNPACK86_DIR}/demo.asm)
file(RENAME ${DEMO_DIR}/DEMO.COM.part ${DEMO_DIR}/DEMO.COM RESULT renamed)
if(NOT renamed STREQUAL "0")
  demo_fail("cannot rename DEMO.COM.part to DEMO.COM: ${renamed}")
endif()
