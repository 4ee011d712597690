<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="starter" tilewidth="32" tileheight="32" tilecount="11" columns="6">
 <image source="tiles.png" width="192" height="64"/>
 <tile id="0">
  <properties>
   <property name="code" type="int" value="1"/>
  </properties>
 </tile>
 <tile id="1">
  <properties>
   <property name="code" type="int" value="2"/>
  </properties>
 </tile>
 <tile id="2">
  <properties>
   <property name="code" type="int" value="3"/>
  </properties>
 </tile>
 <tile id="3">
  <properties>
   <property name="code" type="int" value="4"/>
  </properties>
 </tile>
 <tile id="4">
  <properties>
   <property name="code" type="int" value="5"/>
  </properties>
 </tile>
 <tile id="5">
  <properties>
   <property name="code" type="int" value="6"/>
  </properties>
 </tile>
 <tile id="6">
  <properties>
   <property name="code" type="int" value="7"/>
  </properties>
 </tile>
 <tile id="7">
  <properties>
   <property name="code" type="int" value="8"/>
  </properties>
 </tile>
 <tile id="8">
  <properties>
   <property name="code" type="int" value="9"/>
  </properties>
 </tile>
 <tile id="9">
  <properties>
   <property name="code" type="int" value="0"/>
  </properties>
 </tile>
 <tile id="10" type="sprite">
  <properties>
   <property name="code" type="int" value="4"/>
  </properties>
 </tile>
</tileset>
