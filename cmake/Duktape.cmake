# Duktape comes from Debian's duktape-dev as source. It is compiled into the
# project as C++ with DUK_USE_CPP_EXCEPTIONS, so that script errors unwind C++
# frames (running destructors) instead of longjmp-ing over them.
#
# duktape.c includes its config by quotes, so all three files are copied
# together into the build tree and only the copy of duk_config.h is changed.
set(DUKTAPE_SOURCE_DIR /usr/share/duktape)
set(DUKTAPE_BUILD_DIR ${CMAKE_BINARY_DIR}/duktape)
foreach(f duktape.c duktape.h duk_config.h)
  if(NOT EXISTS ${DUKTAPE_SOURCE_DIR}/${f})
    message(FATAL_ERROR "${DUKTAPE_SOURCE_DIR}/${f} is missing: install duktape-dev (scripts/deps.sh)")
  endif()
  configure_file(${DUKTAPE_SOURCE_DIR}/${f} ${DUKTAPE_BUILD_DIR}/${f}.orig COPYONLY)
endforeach()
file(READ ${DUKTAPE_BUILD_DIR}/duk_config.h.orig _duk_config)
string(FIND "${_duk_config}" "#undef DUK_USE_CPP_EXCEPTIONS" _pos)
if(_pos EQUAL -1)
  message(FATAL_ERROR "duk_config.h has no '#undef DUK_USE_CPP_EXCEPTIONS' to turn on")
endif()
string(REPLACE "#undef DUK_USE_CPP_EXCEPTIONS" "#define DUK_USE_CPP_EXCEPTIONS" _duk_config "${_duk_config}")
file(WRITE ${DUKTAPE_BUILD_DIR}/duk_config.h.new "${_duk_config}")
configure_file(${DUKTAPE_BUILD_DIR}/duk_config.h.new ${DUKTAPE_BUILD_DIR}/duk_config.h COPYONLY)
configure_file(${DUKTAPE_BUILD_DIR}/duktape.h.orig ${DUKTAPE_BUILD_DIR}/duktape.h COPYONLY)
# One fault of Duktape 2.7 is mended in the copy: a method call whose property
# is not callable ("o.f()") builds its TypeError while the executor's pc is
# not yet written back to the activation, so its trace names the line of the
# function's start or of its last call instead of the call's own. The error
# paths of the interpreter itself write the pc back first; this one now does
# the same.
file(READ ${DUKTAPE_BUILD_DIR}/duktape.c.orig _duk_source)
set(_duk_propcall_error
    "void duk_call_setup_propcall_error(duk_hthread *thr, duk_tval *tv_base, duk_tval *tv_key) {\n\tconst char *str_targ, *str_key, *str_base;\n\tduk_idx_t entry_top;\n")
string(FIND "${_duk_source}" "${_duk_propcall_error}" _pos)
if(_pos EQUAL -1)
  message(FATAL_ERROR "duktape.c has no duk_call_setup_propcall_error as expected: check the pc fix in cmake/Duktape.cmake")
endif()
string(REPLACE "${_duk_propcall_error}" "${_duk_propcall_error}\n\tduk_hthread_sync_currpc(thr);\n"
       _duk_source "${_duk_source}")
# A second fault mended in the copy: CBOR.decode refuses a text string that
# would become a symbol but takes any other bytes as they are, so a text of
# "A", 0xFF and a name gives a string whose substring from 1 is a hidden
# symbol, and a lone lead byte taken from one splits a valid character in
# two. Text strings that are not UTF-8 (invalid CBOR) are refused instead;
# CBOR.encode writes a string as text only when it is UTF-8, so what it
# writes still decodes.
set(_duk_cbor_symbol_check
    "\tif (duk_is_symbol(dec_ctx->thr, -1)) {\n\t\t/* Refuse to create Symbols when decoding. */\n\t\tduk__cbor_decode_error(dec_ctx);\n\t}\n")
set(_duk_cbor_utf8_check
    "\t{\n\t\tduk_size_t text_len;\n\t\tconst duk_uint8_t *text = (const duk_uint8_t *) duk_get_lstring(dec_ctx->thr, -1, &text_len);\n\t\tif (!duk_unicode_is_utf8_compatible(text, text_len)) {\n\t\t\tduk__cbor_decode_error(dec_ctx);\n\t\t}\n\t}\n")
string(FIND "${_duk_source}" "${_duk_cbor_symbol_check}" _pos)
if(_pos EQUAL -1)
  message(FATAL_ERROR "duktape.c has no CBOR text symbol check as expected: check the CBOR fix in cmake/Duktape.cmake")
endif()
string(REPLACE "${_duk_cbor_symbol_check}" "${_duk_cbor_utf8_check}" _duk_source "${_duk_source}")
file(WRITE ${DUKTAPE_BUILD_DIR}/duktape.cpp.new "${_duk_source}")
configure_file(${DUKTAPE_BUILD_DIR}/duktape.cpp.new ${DUKTAPE_BUILD_DIR}/duktape.cpp COPYONLY)

add_library(duktape STATIC ${DUKTAPE_BUILD_DIR}/duktape.cpp)
target_include_directories(duktape BEFORE PUBLIC ${DUKTAPE_BUILD_DIR})
target_compile_options(duktape PRIVATE -w)
target_link_libraries(duktape PUBLIC m)

# The GC-torture variant (PZE_GC_TORTURE, in the sanitizer build): the same
# patched source under a copy of the config that also defines
# DUK_USE_GC_TORTURE, a mark-and-sweep at every allocation, so that any
# binding that holds an engine pointer across an allocation meets a finalizer
# there. It is an object library: an executable that lists its objects before
# the engine's libraries takes all of Duktape from it.
if(PZE_GC_TORTURE)
  set(DUKTAPE_TORTURE_DIR ${CMAKE_BINARY_DIR}/duktape-gc-torture)
  string(FIND "${_duk_config}" "#undef DUK_USE_GC_TORTURE" _pos)
  if(_pos EQUAL -1)
    message(FATAL_ERROR "duk_config.h has no '#undef DUK_USE_GC_TORTURE' to turn on")
  endif()
  string(REPLACE "#undef DUK_USE_GC_TORTURE" "#define DUK_USE_GC_TORTURE" _duk_torture_config "${_duk_config}")
  file(WRITE ${DUKTAPE_TORTURE_DIR}/duk_config.h.new "${_duk_torture_config}")
  configure_file(${DUKTAPE_TORTURE_DIR}/duk_config.h.new ${DUKTAPE_TORTURE_DIR}/duk_config.h COPYONLY)
  configure_file(${DUKTAPE_BUILD_DIR}/duktape.h ${DUKTAPE_TORTURE_DIR}/duktape.h COPYONLY)
  configure_file(${DUKTAPE_BUILD_DIR}/duktape.cpp ${DUKTAPE_TORTURE_DIR}/duktape.cpp COPYONLY)
  add_library(duktape_gc_torture OBJECT ${DUKTAPE_TORTURE_DIR}/duktape.cpp)
  target_include_directories(duktape_gc_torture BEFORE PRIVATE ${DUKTAPE_TORTURE_DIR})
  target_compile_options(duktape_gc_torture PRIVATE -w)
endif()
