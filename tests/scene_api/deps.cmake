# DemoShapesTest runs the demo's DATA folder as the build makes it.
if(TARGET demo)
  add_dependencies(${name}_tests demo)
endif()
