# The tests' sources, one list for each kind, for the Linux test programs
# (tests/CMakeLists.txt) and the Windows one (tests/windows/) alike.
# The reader, the search, the list order, the CSV and ADIF readers and
# zort-cli run in the process: the same on every system.
set(zort_core_tests
    AdifTest.cpp AwardTest.cpp CallbookTest.cpp CliTest.cpp ClusterTest.cpp LiveTest.cpp CodeFieldTest.cpp ContactStoreTest.cpp
    CountyMapTest.cpp CsvTest.cpp WordsTest.cpp
    DataLibraryTest.cpp DiplomaTest.cpp GazetteerTest.cpp HamTest.cpp
    LibraryCheckTest.cpp ListOrderTest.cpp PostalIndexTest.cpp PostalSearchTest.cpp
    PathEntriesTest.cpp RegionFinderTest.cpp StartupCheckTest.cpp TextCodecTest.cpp TestSupport.cpp)
# The window's behaviour and the code field, without any toolkit.
set(zort_form_tests AppearanceTest.cpp CodeFieldControllerTest.cpp WindowBehaviourTest.cpp
    PostalCodeFieldTest.cpp)
# What only POSIX systems have: FIFOs, signals, a shell running zort-cli.
set(zort_posix_tests CliFilesTest.cpp HostileFileTest.cpp)
# The Windows file layer.
set(zort_windows_file_tests WindowsFileTest.cpp)
# Libraries made by GNU windres and ld (the fixtures of GnuFixtures.cmake).
set(zort_gnu_tests GnuLibraryTest.cpp)
foreach(kind core form posix windows_file gnu)
    list(TRANSFORM zort_${kind}_tests PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
endforeach()
# The installer's edit of PATH is plain C++, tested with the core on every
# system (the test programs add zort_setup_dir to their include path).
get_filename_component(zort_setup_dir ${CMAKE_CURRENT_LIST_DIR}/../ui/win32/setup ABSOLUTE)
list(APPEND zort_core_tests ${zort_setup_dir}/PathEntries.cpp)
