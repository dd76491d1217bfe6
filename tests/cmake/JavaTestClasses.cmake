# The Java side of the host-bridge tests: the JDK that libjvm belongs to, and
# two class folders compiled by its javac at build time: "boot" for the VM's
# class path, "app" for a class loader of its own, as an Android app's classes
# are loaded. Sets <prefix>_JVM_DIR and <prefix>_OUT and makes <target>;
# leaves <prefix>_OK false (with a status line) when there is no JDK.
function(add_java_test_classes target prefix source_dir)
  set(${prefix}_OK FALSE PARENT_SCOPE)
  if(NOT JNI_FOUND OR NOT JAVA_JVM_LIBRARY)
    message(STATUS "${target}: no JDK (jni.h and libjvm) found, skipped")
    return()
  endif()
  get_filename_component(jvm_dir "${JAVA_JVM_LIBRARY}" DIRECTORY)
  get_filename_component(jdk_home "${jvm_dir}/../.." ABSOLUTE)
  find_program(${prefix}_JAVAC javac HINTS "${jdk_home}/bin" NO_DEFAULT_PATH)
  if(NOT ${prefix}_JAVAC)
    find_program(${prefix}_JAVAC javac)
  endif()
  if(NOT ${prefix}_JAVAC)
    message(STATUS "${target}: no javac found, skipped")
    return()
  endif()
  set(javac ${${prefix}_JAVAC})
  set(out ${CMAKE_CURRENT_BINARY_DIR}/java)
  file(GLOB_RECURSE boot CONFIGURE_DEPENDS ${source_dir}/boot/*.java)
  file(GLOB_RECURSE app CONFIGURE_DEPENDS ${source_dir}/app/*.java)
  add_custom_command(
    OUTPUT ${out}/classes.stamp
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${out}/boot ${out}/app
    COMMAND ${javac} -Xlint:all -Werror -encoding UTF-8 -d ${out}/boot ${boot}
    COMMAND ${javac} -Xlint:all -Werror -encoding UTF-8 -d ${out}/app ${app}
    COMMAND ${CMAKE_COMMAND} -E touch ${out}/classes.stamp
    DEPENDS ${boot} ${app}
    COMMENT "Compiling the Java classes of ${target}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${out}/classes.stamp)
  set(${prefix}_OK TRUE PARENT_SCOPE)
  set(${prefix}_JVM_DIR ${jvm_dir} PARENT_SCOPE)
  set(${prefix}_OUT ${out} PARENT_SCOPE)
endfunction()
