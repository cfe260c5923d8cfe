# The demo build's own script on pictures that must and must not make a DEMO.COM, one after the
# other in one folder, so that every failing build has the products of a good one beside it.
#   cmake -DWORK=folder -DUNPACK86_DIR=source -DNASM=nasm -DVARNOX=varnox -P demo_build_test.cmake

set(script ${UNPACK86_DIR}/build_demo.cmake)
set(demo ${WORK}/demo)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

function(check condition text)
  if(NOT (${condition}))
    message(SEND_ERROR "${text}")
  endif()
endfunction()

# A picture of the 4000 bytes 0, 1, ... values-1, 0, 1, ... (count bytes in all).
function(write_picture name values count)
  file(WRITE ${WORK}/${name}
    "%assign i 0\n%rep ${count}\n        db i % ${values}\n%assign i i+1\n%endrep\n")
endfunction()

function(build_demo picture)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DDEMO_DIR=${demo} -DUNPACK86_DIR=${UNPACK86_DIR} -DNASM=${NASM}
            -DVARNOX=${VARNOX} -DIMAGE=${WORK}/${picture} -P ${script}
    RESULT_VARIABLE status
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err)
  set(status ${status} PARENT_SCOPE)
  string(REGEX REPLACE "[ \n]+" " " messages "${out} ${err}")
  set(messages "${messages}" PARENT_SCOPE)
endfunction()

# A good picture first: its products stay in the folder for the failing builds after it.
function(expect_demo picture values)
  build_demo(${picture})
  if(NOT status STREQUAL "0")
    message(SEND_ERROR "${picture}: the demo build failed: ${messages}")
    return()
  endif()
  check("EXISTS;${demo}/DEMO.COM" "${picture}: no DEMO.COM")
  file(SIZE ${demo}/DEMO.DIC dictionary_size)
  check("dictionary_size;EQUAL;${values}" "${picture}: DEMO.DIC holds ${dictionary_size} bytes")
endfunction()

function(expect_failure picture expected)
  build_demo(${picture})
  check("NOT;status;STREQUAL;0" "${picture}: the demo build succeeded")
  string(FIND "${messages}" "${expected}" at)
  check("NOT;at;EQUAL;-1" "${picture}: the message lacks '${expected}': ${messages}")
  foreach(product DEMO.COM DEMO.VNX DEMO.DIC)
    check("NOT;EXISTS;${demo}/${product}" "${picture}: ${product} of an earlier build is left")
  endforeach()
endfunction()

write_picture(ELEVEN.ASM 11 4000)
write_picture(TWELVE.ASM 12 4000)
write_picture(MANY.ASM 24 4000)
write_picture(SHORT.ASM 12 3999)
file(WRITE ${WORK}/BROKEN.ASM "        db 1, 2,\n        dd nothing\n")

expect_demo(ELEVEN.ASM 11)
expect_failure(MANY.ASM
  "varnox: 'SCREEN.BIN' holds 24 distinct byte values, but at most 12 can be packed")
expect_demo(TWELVE.ASM 12)
expect_failure(SHORT.ASM "assembles to 3999 bytes, not the 4000 bytes")
expect_demo(ELEVEN.ASM 11)
expect_failure(BROKEN.ASM "nasm -f bin -o SCREEN.BIN")
expect_failure(MISSING.ASM "MISSING.ASM does not exist")
