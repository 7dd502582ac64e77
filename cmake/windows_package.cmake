# Puts the Windows programs together as they are shipped: a folder with both programs, the
# Qt DLLs and plugins they load, the MinGW runtime's DLLs that Qt's need, the help pages and
# the licence; that folder zipped, and an installer made of it with NSIS.
#   cmake -DBIN=… -DQT_PREFIX=… -DSOURCE=… -DOUT=… -DVERSION=… -DICO=… -P windows_package.cmake
set(name Kopienwacht-${VERSION}-windows-x64)
set(stage ${OUT}/${name})
file(REMOVE_RECURSE ${stage})
file(MAKE_DIRECTORY ${stage}/platforms ${stage}/styles)

file(COPY ${BIN}/kopienwacht.exe ${BIN}/kowacht.exe DESTINATION ${stage})
foreach(module Core Gui Widgets Network PrintSupport)
    file(COPY ${QT_PREFIX}/bin/Qt6${module}.dll DESTINATION ${stage})
endforeach()
file(COPY ${QT_PREFIX}/plugins/platforms/qwindows.dll DESTINATION ${stage}/platforms)
file(COPY ${QT_PREFIX}/plugins/styles/qwindowsvistastyle.dll DESTINATION ${stage}/styles)
# The runtime of the compiler that built Qt (its POSIX thread model).
execute_process(COMMAND x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll
    OUTPUT_VARIABLE libstdcxx OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND x86_64-w64-mingw32-g++-posix -print-file-name=libgcc_s_seh-1.dll
    OUTPUT_VARIABLE libgcc OUTPUT_STRIP_TRAILING_WHITESPACE)
foreach(dll ${libstdcxx} ${libgcc} /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll)
    if(NOT EXISTS ${dll})
        message(FATAL_ERROR "the MinGW runtime's ${dll} is missing")
    endif()
    file(COPY ${dll} DESTINATION ${stage})
endforeach()
# What is shipped carries no symbols: a third of the size.
file(GLOB_RECURSE binaries ${stage}/*.exe ${stage}/*.dll)
execute_process(COMMAND x86_64-w64-mingw32-strip --strip-unneeded ${binaries} RESULT_VARIABLE stripped)
if(NOT stripped EQUAL 0)
    message(FATAL_ERROR "the programs could not be stripped")
endif()
file(COPY ${SOURCE}/help DESTINATION ${stage})
configure_file(${SOURCE}/LICENSE ${stage}/LICENSE.txt COPYONLY)

file(REMOVE ${OUT}/${name}.zip)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${OUT}/${name}.zip --format=zip ${name}
    WORKING_DIRECTORY ${OUT} RESULT_VARIABLE zipped)
if(NOT zipped EQUAL 0)
    message(FATAL_ERROR "the zip could not be made")
endif()

# The uninstaller removes what the installer put there, file by file, and nothing else.
file(GLOB_RECURSE files RELATIVE ${stage} ${stage}/*)
set(KW_UNINSTALL_FILES "")
set(folders "")
foreach(file ${files})
    string(REPLACE "/" "\\" windows_file "${file}")
    string(APPEND KW_UNINSTALL_FILES "  Delete \"$INSTDIR\\${windows_file}\"\n")
    get_filename_component(folder ${file} DIRECTORY)
    while(folder)
        list(APPEND folders ${folder})
        get_filename_component(folder ${folder} DIRECTORY)
    endwhile()
endforeach()
list(REMOVE_DUPLICATES folders)
list(SORT folders ORDER DESCENDING) # the deeper first
foreach(folder ${folders})
    string(REPLACE "/" "\\" windows_folder "${folder}")
    string(APPEND KW_UNINSTALL_FILES "  RMDir \"$INSTDIR\\${windows_folder}\"\n")
endforeach()
set(PROJECT_VERSION ${VERSION})
set(KW_INSTALLER ${OUT}/${name}-setup.exe)
set(KW_ICO ${ICO})
set(KW_LICENSE ${SOURCE}/LICENSE)
set(KW_STAGE ${stage})
configure_file(${SOURCE}/data/windows/installer.nsi.in ${OUT}/installer.nsi @ONLY)
execute_process(COMMAND makensis -V2 -INPUTCHARSET UTF8 ${OUT}/installer.nsi RESULT_VARIABLE made)
if(NOT made EQUAL 0)
    message(FATAL_ERROR "makensis failed")
endif()
