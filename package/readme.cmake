# Takes the Readme.txt that a copy of the built tool writes beside itself at start, in a scratch
# folder of its own:
#   cmake -DPROGRAM=<kestrin> -DSCRATCH=<folder> -DOUTPUT=<Readme.txt> -P readme.cmake
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
file(COPY ${PROGRAM} DESTINATION ${SCRATCH})
get_filename_component(program_name ${PROGRAM} NAME)
# "-h" with two arguments prints the usage text and touches no file but Readme.txt.
execute_process(COMMAND ${SCRATCH}/${program_name} -h - -
  WORKING_DIRECTORY ${SCRATCH} OUTPUT_QUIET RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT EXISTS ${SCRATCH}/Readme.txt)
  message(FATAL_ERROR "${PROGRAM} -h did not write Readme.txt beside itself (exit status ${status})")
endif()
file(COPY_FILE ${SCRATCH}/Readme.txt ${OUTPUT})
file(REMOVE_RECURSE ${SCRATCH})
